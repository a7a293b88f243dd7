#pragma once
#include <QSqlDatabase>

// Rows a new accounting database needs before anybody can work in it: the
// module tree, the administrator, levels, currency, countries, departments and
// cities, the owner's record. Runs in one transaction.
void seedNewDatabase(QSqlDatabase db);

// The administrator's user code and first password (README).
inline constexpr const char *kAdminUser = "Administrador";
inline constexpr const char *kAdminPassword = "admin";

#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

// The program dispatcher: each subsystem registers the window of its program
// numbers; EjecutaPrograma creates that window, shows it modally and frees it.
// A number nobody registered does nothing. 4000 starts the invoicing program
// beside this one and returns at once.
using ProgramFactory = std::function<QDialog *(QWidget *parent)>;

void RegistraPrograma(int numero, ProgramFactory factory);
bool ProgramaRegistrado(int numero);
QList<int> ProgramasRegistrados();   // the numbers with a window, in order
// The window of a program, not shown (nullptr for a number without one).
// Opened from a menu entry, the window is titled as the entry reads
// (tituloSegunMenu).
QDialog *creaPrograma(int numero, QWidget *parent = nullptr, const QString &nombreMenu = {});
int EjecutaPrograma(int numero, QWidget *parent = nullptr, const QString &nombreMenu = {});

// The title of a window opened from the menu entry `menu`: its own title when
// that already names the entry (letter case, accents and spacing aside),
// otherwise the entry's name followed by the window's own caption
// ("Cartera por Cobrar - Excel Movimiento").
QString tituloSegunMenu(const QString &titulo, const QString &menu);

inline constexpr int kProgramaFacturas = 4000;

// How other programs are started (tests replace it). Returns false when the
// program could not be started.
using ProgramStarter = std::function<bool(const QString &program, const QStringList &arguments)>;
void setProgramStarter(ProgramStarter starter);
bool startProgram(const QString &program, const QStringList &arguments = {});
QString facturasProgram();   // the invoicing program installed beside this one

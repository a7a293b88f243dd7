#include "SpreadsheetSession.h"

#include "Shell.h"
#include "TarvoFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

SpreadsheetSession::SpreadsheetSession()
    : m_opener([](const QString &path) { return desktopAvailable() ? OsShell::openDocument(path) : true; })
{
}

bool SpreadsheetSession::desktopAvailable()
{
    // Offscreen and minimal platforms are chosen for running without a screen.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.startsWith("offscreen") || platform.startsWith("minimal"))
        return false;
    return OsShell::hasDisplay();
}

QString SpreadsheetSession::fileNameFor(const QString &title, const QDateTime &moment)
{
    QString stem;
    for (const QChar c : title.simplified())
        stem += (c.isSpace() || QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 32) ? QLatin1Char('_') : c;
    if (stem.isEmpty())
        stem = QStringLiteral("Libro");
    return stem.left(80) + moment.toString(QStringLiteral("_yyyy-MM-dd_HHmmss")) + QStringLiteral(".xlsx");
}

bool SpreadsheetSession::fail(const QString &message, const QString &detail)
{
    m_message = message;
    m_detail = detail;
    return false;
}

Xlsx::Sheet &SpreadsheetSession::newWorkbook(const QString &title, const QStringList &sheetNames)
{
    m_book.emplace();
    m_title = title;
    m_path.clear();
    m_sheet = 1;
    if (sheetNames.isEmpty())
        m_book->addSheet(QStringLiteral("Hoja1"));
    for (const QString &name : sheetNames)
        m_book->addSheet(name);
    return m_book->sheet(1);
}

Xlsx::Workbook &SpreadsheetSession::workbook()
{
    if (!m_book)
        newWorkbook(QString());
    return *m_book;
}

Xlsx::Sheet &SpreadsheetSession::addSheet(const QString &name)
{
    if (!m_book) {
        newWorkbook(QString(), {name});
        return m_book->sheet(1);
    }
    return m_book->addSheet(name);
}

bool SpreadsheetSession::selectSheet(int number)
{
    if (!m_book || number < 1 || number > m_book->sheetCount())
        return false;
    m_sheet = number;
    return true;
}

int SpreadsheetSession::sheetCount() const { return m_book ? m_book->sheetCount() : 0; }

Xlsx::Sheet &SpreadsheetSession::outputSheet() { return workbook().sheet(m_sheet); }

bool SpreadsheetSession::show()
{
    if (m_path.isEmpty()) {
        const QString folder = TarvoFolder::path();
        const QDateTime now = QDateTime::currentDateTime();
        QString path = QDir(folder).filePath(fileNameFor(m_title, now));
        for (int i = 2; QFileInfo::exists(path); ++i)   // two exports in the same second
            path = QDir(folder).filePath(fileNameFor(m_title, now).replace(QStringLiteral(".xlsx"),
                                                                            QStringLiteral("_%1.xlsx").arg(i)));
        m_path = path;
        if (!save()) {
            m_path.clear();
            return false;
        }
    } else if (!save()) {
        return false;
    }
    if (m_opener && !m_opener(m_path))
        return fail(SpreadsheetMessages::CannotOpen,
                    QStringLiteral("No se pudo abrir %1 con el programa de hojas de cálculo")
                        .arg(QDir::toNativeSeparators(m_path)));
    return true;
}

bool SpreadsheetSession::open(const QString &path)
{
    QString why;
    Xlsx::Workbook::LoadFailure failure = Xlsx::Workbook::LoadFailure::None;
    std::optional<Xlsx::Workbook> book = Xlsx::Workbook::load(path, &why, &failure);
    if (!book)
        return fail(failure == Xlsx::Workbook::LoadFailure::NotAWorkbook ? SpreadsheetMessages::NotASpreadsheet
                                                                         : SpreadsheetMessages::CannotOpen,
                    why);
    m_book = std::move(book);
    m_title = QFileInfo(path).completeBaseName();
    m_path = QFileInfo(path).absoluteFilePath();
    m_sheet = 1;
    m_message.clear();
    m_detail.clear();
    return true;
}

bool SpreadsheetSession::reload()
{
    if (m_path.isEmpty())
        return fail(SpreadsheetMessages::CannotOpen, QStringLiteral("No hay un libro abierto"));
    const int sheet = m_sheet;
    if (!open(m_path))
        return false;
    if (sheet <= m_book->sheetCount())
        m_sheet = sheet;
    return true;
}

QString SpreadsheetSession::cellText(int row, int col)
{
    return m_book ? outputSheet().text(row, col) : QString();
}

void SpreadsheetSession::mark(int row, int col, const QString &text) { outputSheet().setText(row, col, text); }

bool SpreadsheetSession::save()
{
    if (m_path.isEmpty())
        return fail(SpreadsheetMessages::CannotOpen, QStringLiteral("El libro no tiene archivo"));
    QString why;
    if (!workbook().save(m_path, &why))
        return fail(SpreadsheetMessages::CannotOpen, why);
    m_message.clear();
    m_detail.clear();
    return true;
}

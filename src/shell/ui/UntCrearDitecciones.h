#pragma once
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <array>

// Editor of the server-path file. Only the accounting, payroll and warehouse
// lines are shown; lines 1 to 4 are carried through as they were. GUARDAR
// writes the seven lines; the program must then be started again.
class TFrmCrearDitecciones : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmCrearDitecciones(const QString &pathFile, QWidget *parent = nullptr);

    QLineEdit *box(int line) const { return m_boxes.at(line - 1); }
    bool saved() const { return m_saved; }

    // Where a double click asks for a file; tests replace it.
    std::function<QString(QWidget *parent)> chooseFile;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void guardar();

    QString m_pathFile;
    std::array<QLineEdit *, 7> m_boxes{};
    std::array<QLabel *, 7> m_labels{};
    bool m_saved = false;
};

// TForm3, the warnings window: the sorted warnings of the pre-save checks, from which the
// user continues the save or cancels it. Created hidden at start-up, shown modally.
#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;

namespace roz {

class TForm3 : public QDialog {
    Q_OBJECT
  public:
    explicit TForm3(QWidget* parent = nullptr);

    // Puts the warnings into the memo, one a line, and waits until the window is closed.
    // Returns ContinueSave: true only when the user chose "Kontynuuj".
    bool ShowWarnings(const QStringList& warnings);

    // Fills the memo and clears ContinueSave without showing the window.
    void SetWarnings(const QStringList& warnings);

    bool ContinueSave = false;

    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button1 = nullptr; // Kontynuuj
    QPushButton* Button2 = nullptr; // Anuluj

    void Button1Click();
    void Button2Click();

  private:
    void CentreOnScreen();
};

} // namespace roz

// SaveWarningsWindow, the warnings window: the sorted warnings of the pre-save checks, from which the
// user continues the save or cancels it. Created hidden at start-up, shown modally.
#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;

namespace roz {

class SaveWarningsWindow : public QDialog {
    Q_OBJECT
  public:
    explicit SaveWarningsWindow(QWidget* parent = nullptr);

    // Puts the warnings into the memo, one a line, and waits until the window is closed.
    // Returns ContinueSave: true only when the user chose "Kontynuuj".
    bool ShowWarnings(const QStringList& warnings);

    // Fills the memo and clears ContinueSave without showing the window.
    void SetWarnings(const QStringList& warnings);

    bool ContinueSave = false;

    QPlainTextEdit* WarningsText = nullptr;
    QPushButton* ContinueButton = nullptr; // Kontynuuj
    QPushButton* CancelButton = nullptr;   // Anuluj

    void ContinueClick();
    void CancelClick();

  private:
    void CentreOnScreen();
};

} // namespace roz

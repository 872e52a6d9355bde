// The warnings window on its own: its controls, the three ways of closing it and what the
// memo shows.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <functional>

#include "ui/save_warnings_window.h"

using namespace roz;

namespace {

// Runs `closing` once the window's modal loop has started, and returns what ShowWarnings gave.
bool ShowAndClose(SaveWarningsWindow& form, const QStringList& warnings,
                  const std::function<void(SaveWarningsWindow&)>& closing) {
    // The zero-delay timer fires only once ShowWarnings has entered its modal loop, so `closing`
    // acts on a window that is already shown. The lambda holds `form` by reference and `closing`
    // by copy, and both outlive the loop because ShowWarnings does not return until the window
    // closes.
    QTimer::singleShot(0, &form, [&form, closing] {
        QVERIFY(form.isVisible());
        closing(form);
    });
    return form.ShowWarnings(warnings);
}

// A named function so it can be passed as the `closing` argument, as in the first showing of the
// closing test.
void ClickContinue(SaveWarningsWindow& form) {
    QTest::mouseClick(form.ContinueButton, Qt::LeftButton);
}

} // namespace

class WarningsWindowTest : public QObject {
    Q_OBJECT
  private slots:
    // Minimum and maximum sizes are both 490×337, so the window cannot be resized. The memo is
    // expected to stay editable rather than read-only.
    void controlsStandWhereTheyBelong() {
        SaveWarningsWindow form;
        QCOMPARE(form.objectName(), QStringLiteral("SaveWarningsWindow"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Ostrzeżenia"));
        // Masking with WindowType_Mask compares only the window type and ignores hint bits such as
        // the maximize-button hint checked next.
        QVERIFY((form.windowFlags() & Qt::WindowType_Mask) == Qt::Tool);
        QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(form.minimumSize(), QSize(490, 337));
        QCOMPARE(form.maximumSize(), QSize(490, 337));
        QCOMPARE(form.findChild<QPlainTextEdit*>(QStringLiteral("WarningsText")), form.WarningsText);
        QCOMPARE(form.WarningsText->geometry(), QRect(0, 0, 490, 297));
        QCOMPARE(form.WarningsText->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(form.WarningsText->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(!form.WarningsText->isReadOnly());
        QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("ContinueButton")), form.ContinueButton);
        QCOMPARE(form.ContinueButton->text(), QStringLiteral("Kontynuuj"));
        QCOMPARE(form.ContinueButton->geometry(), QRect(160, 304, 81, 25));
        QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("CancelButton")), form.CancelButton);
        QCOMPARE(form.CancelButton->text(), QStringLiteral("Anuluj"));
        QCOMPARE(form.CancelButton->geometry(), QRect(248, 304, 81, 25));
    }

    // `way` picks a branch of the switch in the test: 0 clicks Kontynuuj, 1 clicks Anuluj, 2 calls
    // close() as the title bar would, and 3 falls to the default branch and presses Escape. Only
    // row 0 expects the save to go on.
    void closingDecidesWhetherTheSaveGoesOn_data() {
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("continueSave");
        QTest::newRow("Kontynuuj") << 0 << true;
        QTest::newRow("Anuluj") << 1 << false;
        QTest::newRow("title bar") << 2 << false;
        QTest::newRow("Escape") << 3 << false;
    }
    void closingDecidesWhetherTheSaveGoesOn() {
        QFETCH(int, way);
        QFETCH(bool, continueSave);
        SaveWarningsWindow form;
        // A former "Kontynuuj" must not carry over into this showing.
        QVERIFY(ShowAndClose(form, {QStringLiteral("pierwsze")}, ClickContinue));
        const bool result = ShowAndClose(form, {QStringLiteral("drugie")}, [way](SaveWarningsWindow& shown) {
            switch (way) {
            case 0:
                QTest::mouseClick(shown.ContinueButton, Qt::LeftButton);
                break;
            case 1:
                QTest::mouseClick(shown.CancelButton, Qt::LeftButton);
                break;
            case 2:
                shown.close();
                break;
            default:
                QTest::keyClick(&shown, Qt::Key_Escape);
                break;
            }
        });
        QCOMPARE(result, continueSave);
        // The field and the return value are both checked, so they must agree.
        QCOMPARE(form.ContinueSave, continueSave);
        QVERIFY(!form.isVisible());
    }

    void enterInTheMemoPicksNoButton() {
        SaveWarningsWindow form;
        bool stillShown = false;
        const bool result =
            ShowAndClose(form, {QStringLiteral("a")}, [&stillShown](SaveWarningsWindow& shown) {
                shown.WarningsText->setFocus();
                // The memo is editable, so Return is expected to go to it and not trigger a
                // button. `stillShown` is read before close() ends the loop. Closing that way
                // counts as a cancel, which gives the false result.
                QTest::keyClick(shown.WarningsText, Qt::Key_Return);
                stillShown = shown.isVisible();
                shown.close();
            });
        QVERIFY(stillShown);
        QVERIFY(!result);
    }

    void memoHoldsOneWarningPerLineReplacingTheFormer() {
        SaveWarningsWindow form;
        const QString longWarning = QStringLiteral(
            "Pociąg 12345 - brak godziny odj. post. z., brak godziny przyj., brak godziny odj. s., "
            "brak zestawienia składu, a to wszystko w jednym wierszu ostrzeżenia");
        // Older lines are set first, so the shown text must replace them rather than extend them.
        form.SetWarnings({QStringLiteral("stare"), QStringLiteral("stare 2")});
        const QStringList warnings{QStringLiteral("Brak uporządkowania według godzin przyjazdu i odjazdu"),
                                   longWarning, QStringLiteral("Powtórzony numer 1 (10:00, 11:00)"),
                                   QStringLiteral("Powtórzony numer 1 (10:00, 11:00)")};
        QString shownText;
        int longLineRows = 0;
        QVERIFY(ShowAndClose(form, warnings, [&](SaveWarningsWindow& shown) {
            shownText = shown.WarningsText->toPlainText();
            // Block 1 is the second line, the long warning. Its layout's lineCount gives how many
            // rows wrapping made; it is 0 if the block has no layout.
            const QTextBlock block = shown.WarningsText->document()->findBlockByNumber(1);
            longLineRows = block.layout() ? block.layout()->lineCount() : 0;
            QTest::mouseClick(shown.ContinueButton, Qt::LeftButton);
        }));
        // An exact match against the join also keeps both identical "Powtórzony numer" lines, so
        // duplicates are not dropped.
        QCOMPARE(shownText, warnings.join(QLatin1Char('\n')));
        // The long warning wraps at the memo's width instead of running off to the right.
        QVERIFY2(longLineRows >= 2, qPrintable(QString::number(longLineRows)));
    }

    void centredOnTheScreen() {
        SaveWarningsWindow form;
        QPoint centre;
        QRect area;
        // The geometry is read while the window is shown, since after the modal loop ends it is
        // hidden.
        QVERIFY(ShowAndClose(form, {QStringLiteral("a")}, [&](SaveWarningsWindow& shown) {
            centre = shown.geometry().center();
            area = shown.screen()->availableGeometry();
            QTest::mouseClick(shown.ContinueButton, Qt::LeftButton);
        }));
        // Within the few pixels a frame adds.
        QVERIFY2((centre - area.center()).manhattanLength() <= 8,
                 qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
    }
};

QTEST_MAIN(WarningsWindowTest)
#include "warnings_window_test.moc"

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

#include "ui/Unit3.h"

using namespace roz;

namespace {

// Runs `closing` once the window's modal loop has started, and returns what ShowWarnings gave.
bool ShowAndClose(TForm3& form, const QStringList& warnings, const std::function<void(TForm3&)>& closing) {
    QTimer::singleShot(0, &form, [&form, closing] {
        QVERIFY(form.isVisible());
        closing(form);
    });
    return form.ShowWarnings(warnings);
}

void ClickContinue(TForm3& form) {
    QTest::mouseClick(form.Button1, Qt::LeftButton);
}

} // namespace

class WarningsWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void controlsStandWhereTheyBelong() {
        TForm3 form;
        QCOMPARE(form.objectName(), QStringLiteral("Form3"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Ostrzeżenia"));
        QVERIFY((form.windowFlags() & Qt::WindowType_Mask) == Qt::Tool);
        QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(form.minimumSize(), QSize(490, 337));
        QCOMPARE(form.maximumSize(), QSize(490, 337));
        QCOMPARE(form.findChild<QPlainTextEdit*>(QStringLiteral("Memo1")), form.Memo1);
        QCOMPARE(form.Memo1->geometry(), QRect(0, 0, 490, 297));
        QCOMPARE(form.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(form.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(!form.Memo1->isReadOnly());
        QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("Button1")), form.Button1);
        QCOMPARE(form.Button1->text(), QStringLiteral("Kontynuuj"));
        QCOMPARE(form.Button1->geometry(), QRect(160, 304, 81, 25));
        QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("Button2")), form.Button2);
        QCOMPARE(form.Button2->text(), QStringLiteral("Anuluj"));
        QCOMPARE(form.Button2->geometry(), QRect(248, 304, 81, 25));
    }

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
        TForm3 form;
        // A former "Kontynuuj" must not carry over into this showing.
        QVERIFY(ShowAndClose(form, {QStringLiteral("pierwsze")}, ClickContinue));
        const bool result = ShowAndClose(form, {QStringLiteral("drugie")}, [way](TForm3& shown) {
            switch (way) {
            case 0:
                QTest::mouseClick(shown.Button1, Qt::LeftButton);
                break;
            case 1:
                QTest::mouseClick(shown.Button2, Qt::LeftButton);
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
        QCOMPARE(form.ContinueSave, continueSave);
        QVERIFY(!form.isVisible());
    }

    void enterInTheMemoPicksNoButton() {
        TForm3 form;
        bool stillShown = false;
        const bool result = ShowAndClose(form, {QStringLiteral("a")}, [&stillShown](TForm3& shown) {
            shown.Memo1->setFocus();
            QTest::keyClick(shown.Memo1, Qt::Key_Return);
            stillShown = shown.isVisible();
            shown.close();
        });
        QVERIFY(stillShown);
        QVERIFY(!result);
    }

    void memoHoldsOneWarningPerLineReplacingTheFormer() {
        TForm3 form;
        const QString longWarning = QStringLiteral(
            "Pociąg 12345 - brak godziny odj. post. z., brak godziny przyj., brak godziny odj. s., "
            "brak zestawienia składu, a to wszystko w jednym wierszu ostrzeżenia");
        form.SetWarnings({QStringLiteral("stare"), QStringLiteral("stare 2")});
        const QStringList warnings{QStringLiteral("Brak uporządkowania według godzin przyjazdu i odjazdu"),
                                   longWarning, QStringLiteral("Powtórzony numer 1 (10:00, 11:00)"),
                                   QStringLiteral("Powtórzony numer 1 (10:00, 11:00)")};
        QString shownText;
        int longLineRows = 0;
        QVERIFY(ShowAndClose(form, warnings, [&](TForm3& shown) {
            shownText = shown.Memo1->toPlainText();
            const QTextBlock block = shown.Memo1->document()->findBlockByNumber(1);
            longLineRows = block.layout() ? block.layout()->lineCount() : 0;
            QTest::mouseClick(shown.Button1, Qt::LeftButton);
        }));
        QCOMPARE(shownText, warnings.join(QLatin1Char('\n')));
        // The long warning wraps at the memo's width instead of running off to the right.
        QVERIFY2(longLineRows >= 2, qPrintable(QString::number(longLineRows)));
    }

    void centredOnTheScreen() {
        TForm3 form;
        QPoint centre;
        QRect area;
        QVERIFY(ShowAndClose(form, {QStringLiteral("a")}, [&](TForm3& shown) {
            centre = shown.geometry().center();
            area = shown.screen()->availableGeometry();
            QTest::mouseClick(shown.Button1, Qt::LeftButton);
        }));
        // Within the few pixels a frame adds.
        QVERIFY2((centre - area.center()).manhattanLength() <= 8,
                 qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
    }
};

QTEST_MAIN(WarningsWindowTest)
#include "warnings_window_test.moc"

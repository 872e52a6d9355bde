// Tests of the display order of the warnings and of the locale's decimal separator.
#include "qtcore/warnings_sort.h"

#include <gtest/gtest.h>

#include "qtcore/cp1250.h"

namespace roz {
namespace {

// The warnings are code page 1250 bytes; the cases are written in UTF-8.
std::vector<std::string> Cp(std::initializer_list<const char*> texts) {
    // value() throws on a literal the page cannot hold, which fails the test rather than passing a
    // shorter list.
    std::vector<std::string> out;
    for (const char* text : texts)
        out.push_back(ToCp1250(QString::fromUtf8(text)).value());
    return out;
}

// Every sort below uses this locale; the expected orders hold for Polish collation.
const QLocale kPolish(QLocale::Polish, QLocale::Poland);

TEST(SortWarnings, FollowsThePolishAlphabetNotTheBytes) {
    // In code page 1250 every Polish letter comes after Z; the locale puts each after its base.
    EXPECT_EQ(SortWarnings(Cp({"Żary", "Źródło", "Zabrze", "Łódź", "Maków", "Lublin", "Ćwierć", "Dąb",
                               "Czarna", "Śrem", "Sopot"}),
                           kPolish),
              Cp({"Czarna", "Ćwierć", "Dąb", "Lublin", "Łódź", "Maków", "Sopot", "Śrem", "Zabrze", "Źródło",
                  "Żary"}));
}

TEST(SortWarnings, IgnoresCaseAndKeepsEqualTextsInTheirOrder) {
    // Inputs "A", "a" and "A" at positions 1, 3 and 6 compare equal and keep that order, as do b
    // before B and łódź before ŁÓDŹ. The sort is stable and ignores case.
    EXPECT_EQ(SortWarnings(Cp({"b", "A", "łódź", "a", "B", "ŁÓDŹ", "A"}), kPolish),
              Cp({"A", "a", "A", "b", "B", "łódź", "ŁÓDŹ"}));
}

TEST(SortWarnings, OrdersTheWarningTexts) {
    // The two identical warnings are both kept, side by side. Digits and punctuation inside the
    // texts do not disturb the alphabetical order.
    EXPECT_EQ(SortWarnings(Cp({
                               "Powtórzony numer 1 (10:00, 13:00)",
                               "Pociąg 4 - nieprawidłowe zestawienie składu",
                               "Długi czas jazdy pociągu 4 (szlak Sl, czas 12, średnia 6,4)",
                               "Dzień 07.01.2014 nie jest początkiem tygodnia",
                               "Pociąg 4 - nieprawidłowe zestawienie składu",
                               "Brak uporządkowania według godzin przyjazdu i odjazdu",
                           }),
                           kPolish),
              Cp({
                  "Brak uporządkowania według godzin przyjazdu i odjazdu",
                  "Długi czas jazdy pociągu 4 (szlak Sl, czas 12, średnia 6,4)",
                  "Dzień 07.01.2014 nie jest początkiem tygodnia",
                  "Pociąg 4 - nieprawidłowe zestawienie składu",
                  "Pociąg 4 - nieprawidłowe zestawienie składu",
                  "Powtórzony numer 1 (10:00, 13:00)",
              }));
}

TEST(SortWarnings, EmptyListStaysEmpty) {
    EXPECT_TRUE(SortWarnings(std::vector<std::string>{}, kPolish).empty());
    // Both overloads are covered: plain texts and warnings carrying train indices.
    EXPECT_TRUE(SortWarnings(std::vector<Warning>{}, kPolish).empty());
}

TEST(SortWarnings, WarningsKeepTheirTrainsInTheSameOrderAsTheTexts) {
    const std::vector<std::string> texts = Cp({"Żary", "b", "Łódź", "a", "B"});
    std::vector<Warning> warnings;
    for (size_t i = 0; i < texts.size(); ++i)
        warnings.push_back({texts[i], static_cast<int32_t>(i), static_cast<int32_t>(10 + i)});
    const std::vector<Warning> sorted = SortWarnings(warnings, kPolish);
    EXPECT_EQ(WarningTexts(sorted), SortWarnings(texts, kPolish));
    std::vector<int32_t> firsts;
    for (const Warning& w : sorted) {
        firsts.push_back(w.First);
        EXPECT_EQ(w.Second, w.First + 10);
    }
    // Input is Żary 0, b 1, Łódź 2, a 3, B 4. Sorted that is a, b, B, Łódź, Żary, giving firsts 3,
    // 1, 4, 2, 0.
    EXPECT_EQ(firsts, (std::vector<int32_t>{3, 1, 4, 2, 0}));
}

TEST(DecimalSeparator, IsTheLocalesOwnOrAPoint) {
    EXPECT_EQ(DecimalSeparator(kPolish), ',');
    EXPECT_EQ(DecimalSeparator(QLocale(QLocale::English, QLocale::UnitedStates)), '.');
    EXPECT_EQ(DecimalSeparator(QLocale::c()), '.');
    // The Arabic separator has no byte in code page 1250.
    EXPECT_EQ(DecimalSeparator(QLocale(QLocale::Arabic, QLocale::Egypt)), '.');
}

} // namespace
} // namespace roz

// roz's C locale without Qt against Qt's own: the names taken for C and the order of warnings.
#include <QCollator>
#include <QLocale>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "cli/user_locale.h"
#include "qtcore/cp1250.h"
#include "qtcore/warnings_sort.h"

namespace roz::cli {
namespace {

// Every name roz takes for C is C to Qt; a name roz leaves to Qt may still be C there.
TEST(UserLocale, NamesTakenForCAreQtsCLocale) {
    const struct {
        const char* name;
        bool c;
    } cases[] = {
        {"", true},
        {"C", true},
        {"POSIX", true},
        {"C.UTF-8", true},
        {"C.utf8", true},
        {"C@euro", true},
        {"POSIX.UTF-8", true},
        {"C.ISO-8859-2", true},
        {"pl_PL.UTF-8", false},
        {"pl_PL", false},
        {"pl", false},
        {"en_US.UTF-8", false},
        {"Cs", false},
        {"CZ", false},
        {"c", false},
        {"POSIXLY", false},
        {"cs_CZ.UTF-8", false},
        {"de_CH@euro", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsCLocaleName(c.name), c.c);
        if (c.c) {
            EXPECT_EQ(QLocale(QString::fromLatin1(c.name)).language(), QLocale::C);
        }
    }
}

// The order without Qt is QCollator's for the C locale, ignoring case: every pair of code page
// 1250 characters, then texts of a few characters each, with letters of both cases and
// Polish letters made common among them so that long equal beginnings occur.
TEST(UserLocale, CLocaleOrderIsQtsCaseInsensitiveCollation) {
    QCollator collator(QLocale::c());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const auto qtLess = [&](const std::string& a, const std::string& b) {
        return collator.compare(FromCp1250(a), FromCp1250(b)) < 0;
    };
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const std::string x(1, static_cast<char>(a));
            const std::string y(1, static_cast<char>(b));
            ASSERT_EQ(CLocaleLess(x, y), qtLess(x, y)) << a << ' ' << b;
        }
    }
    std::mt19937 random(19);
    const std::string common = "aAbBlL\xA3\xB3\xA5\xB9zZ \x8C\x9C\xB5";
    const auto text = [&] {
        std::string t(random() % 6, ' ');
        for (char& ch : t)
            ch = random() % 2 ? common[random() % common.size()] : static_cast<char>(random() % 256);
        return t;
    };
    // Some pairs share a beginning of up to 40 characters, as warnings do, in one text now and
    // then with some of its ASCII letters in the other case.
    const auto shared = [&] {
        std::string t(random() % 3 == 0 ? random() % 41 : 0, ' ');
        for (char& ch : t)
            ch = common[random() % common.size()];
        return t;
    };
    const auto recased = [&](std::string t) {
        for (char& ch : t)
            if (std::isalpha(static_cast<unsigned char>(ch)) && random() % 4 == 0) ch ^= 0x20;
        return t;
    };
    std::vector<std::string> texts;
    for (int i = 0; i < 4000; ++i) {
        const std::string start = shared();
        const std::string x = start + text();
        const std::string y = (random() % 2 ? recased(start) : start) + text();
        ASSERT_EQ(CLocaleLess(x, y), qtLess(x, y)) << x << " | " << y;
        ASSERT_EQ(CLocaleLess(x, x + y), qtLess(x, x + y)) << x << " | " << y;
        texts.push_back(x);
    }
    // The stable sort gives Qt's order, equal texts (ignoring case) in their order.
    std::vector<std::string> sorted = texts;
    std::stable_sort(sorted.begin(), sorted.end(), CLocaleLess);
    EXPECT_EQ(sorted, SortWarnings(texts, QLocale::c()));
    EXPECT_EQ(SortInCLocale(texts), sorted);
}

} // namespace
} // namespace roz::cli

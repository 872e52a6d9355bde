// Names by their bytes and names as a file dialog shows them.
#include "qtcore/file_names.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>

namespace roz {
namespace {

// Every name given by its bytes comes back as exactly those bytes, whatever else the folder
// holds: a name that is no UTF-8 and a name holding U+FFFD itself are two files.
TEST(FileNames, BytesComeBackExactly) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string base = folder.path().toStdString() + "/";
    std::ofstream(base + "b\xff.png") << "pierwszy";
    for (const std::string name : {"b\xff.png", "b\xef\xbf\xbd.png", "zwyk\xc5\x82y.roz", "\xb9.roz"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(FileNamePath(FileNameFromBytes(base + name)).native(), base + name);
    }
}

// A dialog shows a name that is no UTF-8 with U+FFFD: the one entry of the folder shown so is
// the one picked.
TEST(FileNames, DialogNameIsFoundWhenOneEntryFits) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string base = folder.path().toStdString() + "/";
    std::ofstream(base + "\xe6.roz") << "x";
    const QString shown = folder.path() + QStringLiteral("/\uFFFD.roz");
    EXPECT_EQ(FileNamePath(shown).native(), base + "\xe6.roz");
}

// A dialog's name that several entries or none fit is refused, and never taken for another file.
TEST(FileNames, DialogNameIsRefusedUnlessExactlyOneEntryFits) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string base = folder.path().toStdString() + "/";
    const QString shown = folder.path() + QStringLiteral("/\uFFFD.roz");
    EXPECT_THROW(FileNameFromDialog(shown), std::runtime_error);
    std::ofstream(base + "\xe6.roz") << "x";
    EXPECT_EQ(FileNamePath(FileNameFromDialog(shown)).native(), base + "\xe6.roz");
    std::ofstream(base + "\xb9.roz") << "y";
    EXPECT_THROW(FileNameFromDialog(shown), std::runtime_error);
    const QString plain = folder.path() + QStringLiteral("/zwykły.roz");
    EXPECT_EQ(FileNameFromDialog(plain), plain);
}

} // namespace
} // namespace roz

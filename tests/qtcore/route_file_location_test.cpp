// Where szlaki.tmp lives: beside the program when its folder may be written, else in the user's
// data folder, which starts from a copy of the one beside the program; a save goes there and the
// next start reads it back.
#include "qtcore/route_file_location.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "file/route_file.h"
#include "model/route_file_location.h"
#include "qtcore/file_names.h"

namespace roz {
namespace {

const QByteArray kShipped = "Tw Sl,5;Ls,4,Bk,5\r\nKr Tw,3;Xy,7\r\n";
const QByteArray kUsers = "Ab Cd,2\r\nEf Gh,4\r\n";

QByteArray Read(const QString& file) {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<none>");
}

void Write(const QString& file, const QByteArray& bytes) {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

std::filesystem::path Path(const QString& file) {
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

enum class Place { Beside, Data };

struct Case {
    const char* name;
    bool programFolderWritable;
    QByteArray beside; // szlaki.tmp beside the program, "" for none
    QByteArray data;   // szlaki.tmp in the data folder, "" for none
    Place expected;
    QByteArray expectedData; // the data folder's file afterwards
};

TEST(RouteFileLocation, TableOfCases) {
    const Case cases[] = {
        {"writable folder with a file", true, kShipped, "", Place::Beside, "<none>"},
        {"writable folder without a file", true, "", "", Place::Beside, "<none>"},
        {"writable folder ignores the data folder", true, kShipped, kUsers, Place::Beside, kUsers},
        {"unwritable, first start with a file beside", false, kShipped, "", Place::Data, kShipped},
        {"unwritable, the user's own file is kept", false, kShipped, kUsers, Place::Data, kUsers},
        {"unwritable, no file anywhere", false, "", "", Place::Data, "<none>"},
        {"unwritable, only the user's file", false, "", kUsers, Place::Data, kUsers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString program = root.filePath(QStringLiteral("bin"));
        const QString data = root.filePath(QStringLiteral("share/zevo-rozklad"));
        QDir().mkpath(program);
        if (!c.beside.isEmpty()) Write(program + QStringLiteral("/szlaki.tmp"), c.beside);
        if (!c.data.isEmpty()) {
            QDir().mkpath(data);
            Write(data + QStringLiteral("/szlaki.tmp"), c.data);
        }

        const QString chosen = RouteFileLocation(program, c.programFolderWritable, data);

        const QString expected =
            (c.expected == Place::Beside ? program : data) + QStringLiteral("/szlaki.tmp");
        EXPECT_EQ(chosen.toStdString(), expected.toStdString());
        EXPECT_EQ(Read(data + QStringLiteral("/szlaki.tmp")), c.expectedData);
        // The file beside the program is never changed by the choice, and no partial copy stays.
        EXPECT_EQ(Read(program + QStringLiteral("/szlaki.tmp")), c.beside.isEmpty() ? "<none>" : c.beside);
        EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("/szlaki.tmp.part")));
    }
}

// A save in an unwritable program folder's run goes to the data folder and the next start reads
// it back from there, while the file beside the program stays as shipped.
TEST(RouteFileLocation, SavedDefinitionsComeBackFromTheDataFolder) {
    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("bin"));
    const QString data = root.filePath(QStringLiteral("share/zevo-rozklad"));
    QDir().mkpath(program);
    Write(program + QStringLiteral("/szlaki.tmp"), kShipped);

    RouteDefinitions routes;
    const QString first = RouteFileLocation(program, false, data);
    LoadRouteDefinitions(routes, Path(first), "Tw", "Sl,5;Ls,4,Bk,5");
    SaveRouteDefinitions(routes, Path(first), "Nw", "Ab,1;Cd,2");
    EXPECT_TRUE(routes.RouteFileWritable);

    RouteDefinitions again;
    const QString second = RouteFileLocation(program, false, data);
    EXPECT_EQ(second, first);
    LoadRouteDefinitions(again, Path(second), "Tw", "Sl,5;Ls,4,Bk,5");
    EXPECT_EQ(LookupRouteDefinition("Nw", again.Entries).value_or(""), "Ab,1;Cd,2");
    EXPECT_EQ(Read(program + QStringLiteral("/szlaki.tmp")), kShipped);
}

// A data folder that cannot be made (a file stands in its place): the definitions beside the
// program are still read, and the run keeps what it remembers in memory.
TEST(RouteFileLocation, DataFolderThatCannotBeMadeReadsTheShippedFile) {
    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("bin"));
    QDir().mkpath(program);
    Write(program + QStringLiteral("/szlaki.tmp"), kShipped);
    Write(root.filePath(QStringLiteral("share")), "not a folder");

    const QString chosen =
        RouteFileLocation(program, false, root.filePath(QStringLiteral("share/zevo-rozklad")));
    EXPECT_EQ(chosen, program + QStringLiteral("/szlaki.tmp"));
}

TEST(RouteFileLocation, NeverBesideAnInstalledProgram) {
    EXPECT_FALSE(MayWriteBesideProgram(QStringLiteral(ROZ_INSTALLED_PROGRAM_FOLDER)));
    QTemporaryDir folder;
    EXPECT_TRUE(MayWriteBesideProgram(folder.path()));
    // An install under the user's own prefix (cmake --install build --prefix ~/.local): its
    // bin/ may be written, yet the menu entry beside it shows an installed program.
    const QString prefix = folder.filePath(QStringLiteral(".local"));
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/bin")));
    EXPECT_TRUE(MayWriteBesideProgram(prefix + QStringLiteral("/bin")));
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/share/applications")));
    QFile entry(prefix + QStringLiteral("/share/applications/pl.zevo.rozklad.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.close();
    EXPECT_FALSE(MayWriteBesideProgram(prefix + QStringLiteral("/bin")));
    const QString data = folder.filePath(QStringLiteral("dane"));
    EXPECT_EQ(RouteFileLocation(prefix + QStringLiteral("/bin"),
                                MayWriteBesideProgram(prefix + QStringLiteral("/bin")), data),
              data + QStringLiteral("/szlaki.tmp"));
}

// roz finds the editor's data folder without Qt: the same folder as QStandardPaths names for
// every way the variables may be set.
TEST(RouteFileLocation, DataFolderWithoutQtIsQtsOne) {
    const struct {
        const char* home;    // nullptr: unset
        const char* xdgData; // nullptr: unset
    } cases[] = {
        {"/home/ala", nullptr}, {"/home/ala/", nullptr},     {"//home//ala/./x/..", nullptr},
        {"", nullptr},          {nullptr, nullptr},          {"/home/ala", "/srv/dane"},
        {"/home/ala", ""},      {"/home/ala", "/srv/dane/"}, {"/home/ala", "wzgledna/sciezka"},
    };
    const auto keep = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const std::optional<std::string> home = keep("HOME");
    const std::optional<std::string> xdgData = keep("XDG_DATA_HOME");
    const auto set = [](const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    };
    const auto optional = [](const char* value) {
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.home ? c.home : "(none)") + " " + (c.xdgData ? c.xdgData : "(none)"));
        set("HOME", optional(c.home));
        set("XDG_DATA_HOME", optional(c.xdgData));
        EXPECT_EQ(UserEditorDataFolder().lexically_normal(),
                  FileNamePath(EditorDataFolder()).lexically_normal());
    }
    set("HOME", home);
    set("XDG_DATA_HOME", xdgData);
}

} // namespace
} // namespace roz

// UTF-8 output for roz and the conversion of the core's code page 1250 messages.
#include "cli/output.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <new>

#include "file/atomic_file.h"
#include "model/text.h"
#include "qtcore/cp1250.h"

using namespace Qt::StringLiterals;

namespace roz::cli {
namespace {

void Write(std::FILE* stream, const QString& line) {
    QByteArray bytes = line.toUtf8();
    bytes.append('\n');
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

} // namespace

void PrintLine(const QString& line) {
    Write(stdout, line);
}

void PrintError(const QString& line) {
    std::fflush(stdout); // keeps the order of both streams when they share a terminal
    Write(stderr, line);
}

void PrintCp1250Line(const QString& prefix, std::string_view bytes) {
    Write(stdout, prefix + FromCp1250(bytes));
}

QString ErrorText(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error)) return u"Za mało pamięci."_s;
    return FromCp1250(WithFullStop(error.what()));
}

bool FinishOutput() {
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    const int reason = errno;
    Write(stderr, u"Nie można wypisać wyniku: "_s + FromCp1250(WithFullStop(SystemErrorText(reason))));
    return false;
}

std::filesystem::path ToPath(const QString& name) {
    return std::filesystem::path(QFile::encodeName(name).toStdString());
}

} // namespace roz::cli

// The entry of roz-locale.so: the user's decimal separator and the order of the warnings, asked
// of Qt as the editor asks them.
#include "cli/modules.h"
#include "cli/qt_messages.h"
#include "qtcore/warnings_sort.h"

namespace {

char DecimalSeparator() {
    return roz::SystemDecimalSeparator();
}

void SortWarnings(std::vector<std::string>& warnings) {
    warnings = roz::SortWarnings(std::move(warnings));
}

const roz::cli::LocaleServices kServices{DecimalSeparator, SortWarnings};

} // namespace

extern "C" __attribute__((visibility("default"))) const roz::cli::LocaleServices* RozLocaleServices() {
    qInstallMessageHandler(roz::cli::QtMessages);
    return &kServices;
}

// The type the module promises is the one roz calls.
static_assert(std::is_same_v<decltype(&RozLocaleServices), roz::cli::LocaleEntry>);

/*
 * Builds messages under the library's component and turns them into diagnostics that are thrown or
 * reported as warnings. The three reporting functions share makeMessageID, so the component is put
 * in at one place.
 */
#include "base/vekdiagnostics.h"

#include <tv_services/diagnostic.h>
#include <tv_services/exception.h>
#include <tv_services/warnings.h>

namespace ZMK_CORE {

tvsvMessageID makeMessageID(const char* name,
                            std::initializer_list<tvsvMessageArgument> arguments) {
    // Copies the arguments into a vector, since the array behind an initializer list is temporary.
    return tvsvMessageID(kMessageComponent, name, std::vector<tvsvMessageArgument>(arguments));
}

void throwDiagnostic(const char* name, std::initializer_list<tvsvMessageArgument> arguments) {
    tvsvThrowIExceptionFromDiagnostic(
        tvsvCreateDiagnosticFromMessageID(makeMessageID(name, arguments)));
}

void reportWarning(const char* name, std::initializer_list<tvsvMessageArgument> arguments) {
    tvsvReportAsWarning(*tvsvCreateDiagnosticFromMessageID(makeMessageID(name, arguments)));
}

void throwInvalidPropertyValue(const std::string& caughtText) {
    throwDiagnostic("InvalidPropertyValue", {caughtText});
}

} // namespace ZMK_CORE

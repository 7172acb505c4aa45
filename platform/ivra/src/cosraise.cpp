/*
 * Turns an error identifier and its arguments into a diagnostic and throws it. The message
 * templates are registered in the catalog on the first error and not at load time.
 */
#include "cosraise.h"

#include <ivra/coserrors.h>

#include <libqv/qvarray.h>
#include <tv_services/diagnostic.h>
#include <tv_services/exception.h>
#include <tv_services/messagecatalog.h>

namespace ivra {

namespace {

void registerTemplates() {
    static const bool registered = [] {
        tvsvMessageCatalog& catalog = tvsvMessageCatalog::instance();
// The included list expands this macro once per message, so a new entry there is registered
// without a change here.
#define IVRA_MESSAGE(symbol, identifier, text) catalog.registerTemplate(identifier, text);
#include <ivra/cosmessages.def>
#undef IVRA_MESSAGE
        return true;
    }();
    (void)registered;
}

} // namespace

void raiseError(const char* identifier, std::vector<tvsvMessageArgument> arguments) {
    // Comes first so that the catalog knows the template before the diagnostic is created.
    registerTemplates();
    tvsvThrowIExceptionFromDiagnostic(tvsvCreateDiagnosticFromMessageID(
        tvsvMessageID::fromIdentifier(identifier, std::move(arguments))));
}

void raise(const char* identifier, std::vector<tvsvMessageArgument> arguments) {
    raiseError(identifier, std::move(arguments));
}

std::string describeValue(const qvArray* value) {
    if (value == nullptr) {
        return "none";
    }
    return value->className();
}

} // namespace ivra

#include "scriptraise.h"

#include <tv_services/exception.h>
#include <tv_services/messagecatalog.h>

namespace lustrin {

namespace {

void registerTemplates() {
    static const bool registered = [] {
        tvsvMessageCatalog& catalog = tvsvMessageCatalog::instance();
#define LUSTRIN_MESSAGE(symbol, identifier, text) catalog.registerTemplate(identifier, text);
#include <lustrin/scriptmessages.def>
#undef LUSTRIN_MESSAGE
        return true;
    }();
    (void)registered;
}

} // namespace

tvsvMessageID message(const char* identifier, std::vector<tvsvMessageArgument> arguments) {
    registerTemplates();
    return tvsvMessageID::fromIdentifier(identifier, std::move(arguments));
}

void raise(const char* identifier, std::vector<tvsvMessageArgument> arguments) {
    tvsvThrowMessage(message(identifier, std::move(arguments)));
}

} // namespace lustrin

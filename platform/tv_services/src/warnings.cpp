#include <tv_services/warnings.h>

namespace {

std::vector<tvsvDiagnosticImpl>& reported() {
    static std::vector<tvsvDiagnosticImpl> warnings;
    return warnings;
}

} // namespace

void tvsvReportAsWarning(const tvsvDiagnosticImpl& diagnostic) {
    reported().push_back(diagnostic);
}

void tvsvReportAsWarning(const tvsvDiagnosticImpl* diagnostic) {
    if (diagnostic != nullptr) {
        tvsvReportAsWarning(*diagnostic);
    }
}

const std::vector<tvsvDiagnosticImpl>& tvsvReportedWarnings() {
    return reported();
}

void tvsvClearReportedWarnings() {
    reported().clear();
}

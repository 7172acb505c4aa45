// Warnings: reporting one records it and changes nothing else. Tests read
// and clear the record.
#pragma once

#include <tv_services/diagnostic.h>

#include <vector>

void tvsvReportAsWarning(const tvsvDiagnosticImpl& diagnostic);
void tvsvReportAsWarning(const tvsvDiagnosticImpl* diagnostic); // null does nothing
const std::vector<tvsvDiagnosticImpl>& tvsvReportedWarnings();
void tvsvClearReportedWarnings();

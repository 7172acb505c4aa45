// Protected calls of host functions by name. The NoThrow forms return the
// error as a diagnostic: an unknown function, a function that throws or one
// that returns fewer outputs than asked for.
#pragma once

#include <tv_services/diagnostic.h>

#include <libqv/qvarray.h>

#include <string>
#include <vector>

struct tvsvFevalResult {
    std::vector<qvArray> outputs; // at most max(nargout, 1); empty on error
    tvsvDiagnosticPtr diagnostic; // null on success
    bool succeeded() const { return !diagnostic; }
};

tvsvFevalResult tvsvFEVAL_NoThrow(const std::string& name, int nargout,
                                  const std::vector<qvArray>& args);

// The host's pointer form: on success outputs[0..nargout) receive new arrays
// owned by the caller and the result is null; on error they are null and the
// diagnostic is returned. A null input is an error.
tvsvDiagnosticPtr tvsvFEVAL_NoThrow(const char* name, int nargout, qvArray** outputs, int nargin,
                                    const qvArray* const* inputs);

// Throws the error as a tvsvIException.
std::vector<qvArray> tvsvFEVAL(const std::string& name, int nargout,
                               const std::vector<qvArray>& args);

// Marks a host value as belonging to the current local scope of the host
// services. The stand-in keeps values with their owners, so this only counts.
void tvsvMarkAsLocalScopeValue(const qvArray* value);
long tvsvLocalScopeValueCount();

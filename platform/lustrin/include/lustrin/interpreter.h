// Calls into the scripting language's interpreter. inFullFevalFcn raises a
// failing call's error; inCallFcnWithTrap contains it and answers a status.
#pragma once

#include <tv_services/diagnostic.h>

#include <libqv/qvarray.h>

#include <string>
#include <vector>

// inputs[0] names the function (a char array); the other inputs are its
// arguments. On success outputs[0..nargout) receive new arrays owned by the
// caller and the result is 0; an error is thrown as a tvsvIException.
int inFullFevalFcn(int nargout, qvArray** outputs, int nargin, const qvArray* const* inputs);
std::vector<qvArray> inFullFevalFcn(const std::string& name, int nargout,
                                    const std::vector<qvArray>& inputs);

// Calls `name` under the interpreter's error trap: 0 on success (outputs as
// above), non-zero on failure with null outputs and the diagnostic kept for
// inGetLastTrappedError(). It never throws.
int inCallFcnWithTrap(const char* name, int nargout, qvArray** outputs, int nargin,
                      const qvArray* const* inputs);
int inCallFcnWithTrap(const std::string& name, int nargout, const std::vector<qvArray>& inputs,
                      std::vector<qvArray>& outputs);
// The error of the last trapped call that failed; null after a success.
const tvsvDiagnosticImpl* inGetLastTrappedError();

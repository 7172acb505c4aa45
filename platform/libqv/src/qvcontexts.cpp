#include <libqv/qvarray.h>

// All host code runs on one thread, so plain process-wide state will do.
namespace {
int gErrorMode = 0;
int gAllocationListDepth = 0;
int gArrayListDepth = 0;
} // namespace

int qvGetErrorMode() {
    return gErrorMode;
}

void qvSetErrorMode(int mode) {
    gErrorMode = mode;
}

void qvOpenAllocationListContext() {
    ++gAllocationListDepth;
}

bool qvCloseAllocationListContext() {
    if (gAllocationListDepth == 0) {
        return false;
    }
    --gAllocationListDepth;
    return true;
}

int qvAllocationListContextDepth() {
    return gAllocationListDepth;
}

void qvOpenArrayListContext() {
    ++gArrayListDepth;
}

bool qvCloseArrayListContext() {
    if (gArrayListDepth == 0) {
        return false;
    }
    --gArrayListDepth;
    return true;
}

int qvArrayListContextDepth() {
    return gArrayListDepth;
}

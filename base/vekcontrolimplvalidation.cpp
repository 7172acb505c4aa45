/*
 * Checks loaded tables, language support and hardware against the control's options, and answers
 * alignment questions about the target. validateLibrary compares the loaded tables with the host's
 * current list, then reloads them or fetches the target characteristics again. The language and
 * hardware checks ask functions on the host side and throw the diagnostics that come back. The
 * alignment queries read fTargetCharacteristics, which may be null: they then answer false, -1 or
 * INVALID_POSITION, while getAlignmentSyntax raises a diagnostic.
 */
#include "base/vekcontrolimpl.h"

#include "base/alignmentspecification.h"
#include "base/dataalignment.h"
#include "base/targetcharacteristics.h"
#include "base/vekcontrolimplhost.h"
#include "base/vekdiagnostics.h"
#include "base/vekmisstracing.h"
#include "base/vektable.h"

#include <hesk/hkdatatypes.h>
#include <ivra/cosdatatype.h>
#include <ivra/objectarray.h>
#include <libquor/except.h>
#include <libqv/qvarray.h>
#include <tv_services/diagnostic.h>
#include <tv_services/exception.h>

#include <cmath>
#include <memory>
#include <string>

namespace ZMK_CORE {

namespace {

// Stands in for a position that has no name, so that callers of alignmentSupport get a readable
// text and never a null pointer.
const char kInvalidPosition[] = "INVALID_POSITION";

// Lets a unique_ptr own a host array, so that the array is destroyed on the paths that leave by an
// exception too.
struct HostValueDeleter {
    void operator()(qvArray* value) const { qvDestroyArray(value); }
};
using HostValue = std::unique_ptr<qvArray, HostValueDeleter>;

// Whether the loaded table is still the one that the list element names:
// the element gives the name that loading gave it (a list may name a table
// with its folder and extension), and the file has not changed.
bool tableIsCurrent(VekTable& table, const std::string& element) {
    // The name is compared first because it needs no path or date lookup. An element that yields
    // no table name counts as a mismatch.
    boost::optional<std::string> const listed = controlhost::splitTableFile(element).tableName();
    if (table.getName() == nullptr || !listed || *listed != table.getName()) {
        return false;
    }
    // The name must still lead to the full name that the table holds. If it now leads to a file of
    // the same name in another folder, the table is stale even though its old file is untouched.
    boost::optional<std::string> path = controlhost::whichTable(table.getName());
    if (!path || path->empty() || table.getFullName() == nullptr || *path != table.getFullName()) {
        return false;
    }
    // The dates must be exactly equal, so a file put back with an older date is stale as well:
    // 739000.5 in the table against 739000.25 on disk gives false. A missing or NaN date on either
    // side also gives false.
    boost::optional<double> datenum = controlhost::dirDatenum(*path);
    return datenum && !std::isnan(*datenum) && !std::isnan(table.getDatenum()) &&
           *datenum == table.getDatenum();
}

// The diagnostics of one check, raised together.
class DiagnosticCollection {
public:
    void add(tvsvDiagnosticPtr diagnostic) {
        if (!diagnostic) {
            return;
        }
        // The first diagnostic becomes the one that is thrown and later ones are attached to it as
        // causes, so one exception carries them together. The order of the add calls therefore
        // decides the main message.
        if (!m_first) {
            m_first = std::move(diagnostic);
        } else {
            m_first->addCause(std::move(*diagnostic));
        }
    }
    void raiseIfAny() {
        if (m_first) {
            tvsvThrowHESKException(std::move(m_first));
        }
    }

private:
    tvsvDiagnosticPtr m_first;
};

// Asks the host whether the text (a language standard or a library) meets
// the model's constraint; a failing call gives its diagnostic.
struct LanguageAnswer {
    // When this is set, the other two members keep their defaults and say nothing about support.
    // Callers test it first.
    tvsvDiagnosticPtr failure;
    bool supported = false;
    std::string message;
};

// Asks for two outputs, the verdict and an explanatory text. A null value is passed on as an empty
// array, so the argument positions stay the same.
LanguageAnswer askLanguageSupport(const char* text, qvArray* value, bool coder) {
    LanguageAnswer answer;
    tvsvFevalResult result =
        tvsvFEVAL_NoThrow("zmkprivate", 2,
                          {qvArray::string("isTargetLangSupportedByVEK"), qvArray::string(text),
                           value != nullptr ? *value : qvArray(), qvArray::logicalScalar(coder)});
    if (!result.succeeded()) {
        answer.failure = std::move(result.diagnostic);
        return answer;
    }
    const qvArray& number = result.outputs.at(0);
    // Only a first element that is a number other than zero means supported. An empty or
    // non-numeric answer counts as not supported instead of raising an error here.
    answer.supported = number.hasNumbers() && !number.isEmpty() && number.numberAt(0) != 0;
    answer.message = controlhost::textOf(result.outputs.at(1)).value_or("");
    return answer;
}

} // namespace

// --- Validation --------------------------------------------------------------------------

void VekControlImpl::validateLibrary() {
    // Tables that the host appended without a library have no files to be
    // compared with.
    if (!fVekTables.empty() && fLoadedLibrary) {
        // A copy of the name, which stays valid whatever clearing and loading do to
        // fLoadedLibrary.
        const std::string library = *fLoadedLibrary;
        const qvArray registry = controlhost::targetRegistry(fOptions.korlanCoder);
        const qvArray list =
            controlhost::vekTableList(registry, library.c_str(), fOptions.languageStandard);
        if (list.isCell()) {
            // A different count already settles it: 3 loaded tables against a list of 4 are stale
            // without a look at any file. With equal counts the tables are compared by position,
            // so a changed order also makes them stale.
            bool current = list.numel() == fVekTables.size();
            for (std::size_t i = 0; current && i < fVekTables.size(); ++i) {
                boost::optional<std::string> element = controlhost::textOf(list.cellAt(i));
                current = element && tableIsCurrent(*fVekTables[i], *element);
                if (current) {
                    // Runs as soon as a table has passed, so tables ahead of the first stale one
                    // have had their callback before the whole set is cleared.
                    fVekTables[i]->doPostLoadCallback();
                }
            }
            if (!current) {
                clearAllVekTables();
            }
        }
        // Clearing the stale tables above leads into this branch, which loads the library anew.
        // Tables that are still current stay, and the target characteristics alone are fetched
        // again.
        if (fVekTables.empty()) {
            loadLibrary(library.c_str());
        } else {
            fetchTargetCharacteristics(library.c_str());
            if (fTargetCharacteristics && fTargetCharacteristics->getDataAlignment() != nullptr &&
                !fTargetMarkingPending) {
                // Depends on the characteristics fetched just above, so it cannot move ahead of
                // that call. It is skipped while fTargetMarkingPending is set.
                fTargetCharacteristics->getDataAlignment()->initComplexTypeAlignmentMap(fOptions);
            }
        }
    }
    setMissTracing(fOptions.trace);
    // Comes after loading because it judges the characteristics that loading or fetching leaves
    // behind. It also runs without a library, and then raises the first diagnostic if there are no
    // characteristics.
    if (fRequiresAlignment) {
        if (!fTargetCharacteristics || fTargetCharacteristics->getDataAlignment() == nullptr) {
            throwDiagnostic("NoAlignmentSpecificationRegistered");
        }
        const char* language = fOptions.language.c_str();
        // Both kinds of alignment are needed: a language with global variable support but no
        // struct field support is refused.
        if (!fTargetCharacteristics->supportGlobalVarAlignment(language) ||
            !fTargetCharacteristics->supportStructFieldAlignment(language)) {
            throwDiagnostic("InvalidDataAlignmentObject", {fOptions.language});
        }
    }
}

void VekControlImpl::validateLangConstraint(qvArray* value) {
    // Both checks run before anything is raised. If the standard and the library both fail, the
    // standard's diagnostic is thrown with the library's as its cause.
    DiagnosticCollection collected;
    if (!fOptions.languageStandard.empty()) {
        LanguageAnswer answer =
            askLanguageSupport(fOptions.languageStandard.c_str(), value, fOptions.korlanCoder);
        if (answer.failure) {
            collected.add(std::move(answer.failure));
        } else if (!answer.supported) {
            collected.add(
                tvsvCreateDiagnosticFromMessageID(makeMessageID("ZMKTargetLangStdNotSupported")));
        }
    }
    // Without a library there is no constraint of one to check.
    if (fLoadedLibrary) {
        LanguageAnswer answer =
            askLanguageSupport(fLoadedLibrary->c_str(), value, fOptions.korlanCoder);
        if (answer.failure) {
            collected.add(std::move(answer.failure));
        } else if (!answer.supported) {
            collected.add(tvsvCreateDiagnosticFromMessageID(
                makeMessageID("langConstraintNotSatisfied", {*fLoadedLibrary, answer.message})));
        }
    }
    collected.raiseIfAny();
}

void VekControlImpl::validateVekHw(const char* first, const char* second, HKInterface* handle) {
    // The host value is owned here and outlives the call, which receives its contents. A null
    // result is replaced by an empty array.
    HostValue handleValue(HKInterfaceType::getType()->toKorlan(handle));
    tvsvFevalResult result = tvsvFEVAL_NoThrow("zmkprivate", 0,
                                               {qvArray::string("doVekHwValidation"),
                                                handleValue ? *handleValue : qvArray(),
                                                qvArray::string(first), qvArray::string(second)});
    if (!result.succeeded()) {
        tvsvThrowHESKException(std::move(result.diagnostic));
    }
}

// --- Alignment queries -------------------------------------------------------------------

bool VekControlImpl::supportDataAlignment() const {
    // The other queries call this before they dereference the data alignment, so it covers both
    // null cases for them.
    return fTargetCharacteristics && fTargetCharacteristics->getDataAlignment() != nullptr;
}

bool VekControlImpl::supportLocalVarAlignment() const {
    return fTargetCharacteristics &&
           fTargetCharacteristics->supportLocalVarAlignment(fOptions.language.c_str());
}

bool VekControlImpl::supportStructFieldsAlignment() const {
    return fTargetCharacteristics &&
           fTargetCharacteristics->supportStructFieldAlignment(fOptions.language.c_str());
}

bool VekControlImpl::supportWholeStructAlignment() const {
    return fTargetCharacteristics &&
           fTargetCharacteristics->supportWholeStructAlignment(fOptions.language.c_str());
}

bool VekControlImpl::complexTypeAlignmentSpecified() const {
    return supportDataAlignment() &&
           fTargetCharacteristics->getDataAlignment()->complexTypeAlignmentSpecified();
}

// The result -1 means that there is no data alignment to ask or no type name was given.
int VekControlImpl::getComplexTypeAlignment(const char* typeName) const {
    if (!supportDataAlignment() || typeName == nullptr) {
        return -1;
    }
    return fTargetCharacteristics->getDataAlignment()->getComplexTypeAlignment(typeName);
}

int VekControlImpl::getDefaultMallocAlignment() const {
    return fTargetCharacteristics ? fTargetCharacteristics->getDefaultMallocAlignment() : -1;
}

// Converts the type name before it writes to either output, so an unknown name raises
// InvalidPropertyValue and leaves both variables as they were. Without data alignment the outputs
// are false and INVALID_POSITION.
void VekControlImpl::alignmentSupport(const char* alignmentType, bool& supported,
                                      const char*& position) const {
    AlignmentSpecification::AlignmentType type;
    try {
        const qvArray name = qvArray::string(alignmentType);
        type = static_cast<AlignmentSpecification::AlignmentType>(
            AlignmentSpecification::getAlignmentTypeEnum()->convertFromAny(&name));
    } catch (const quor::except::IUserException& error) {
        // This call does not return, so type has a value wherever it is read below.
        throwInvalidPropertyValue(error.getMessageText());
    }
    supported = false;
    position = kInvalidPosition;
    if (supportDataAlignment()) {
        const DataAlignment::AlignmentFlag flag =
            fTargetCharacteristics->getDataAlignment()->supportThisAlignWithLanguage(
                type, fOptions.language.c_str());
        supported = flag.supported;
        const char* name = AlignmentSpecification::alignmentPositionName(flag.position);
        position = name != nullptr ? name : kInvalidPosition;
    }
}

std::string VekControlImpl::getAlignmentSyntax(const char* first, const char* second, int alignment,
                                               const char* alignmentType) const {
    if (!fTargetCharacteristics) {
        throwDiagnostic("UnableToAlignVariable",
                        {second, alignment, alignmentType, fOptions.language});
    }
    HostValue characteristics(ivra::omCreateIVRAScalar(fTargetCharacteristics->getCOSI()));
    // The host function takes the second text ahead of the first, the reverse of this method's
    // order. Keep the swap when the argument list changes.
    std::vector<qvArray> outputs = controlhost::callOrRaise(
        "getAlignmentSyntax", 1,
        {*characteristics, qvArray::string(second), qvArray::string(first),
         qvArray::int32Scalar(alignment), qvArray::string(fOptions.language),
         qvArray::string(alignmentType)});
    // A result that is not text becomes an empty string, while a failing call raises.
    return controlhost::textOf(outputs.at(0)).value_or("");
}

std::string VekControlImpl::getAlignmentSyntax4GlobalVar(const char* first, const char* second,
                                                         int alignment) const {
    // The three wrappers differ only in the type name they pass, which selects the kind of
    // declaration that is aligned.
    return getAlignmentSyntax(first, second, alignment, "DATA_ALIGNMENT_GLOBAL_VAR");
}

std::string VekControlImpl::getAlignmentSyntax4LocalVar(const char* first, const char* second,
                                                        int alignment) const {
    return getAlignmentSyntax(first, second, alignment, "DATA_ALIGNMENT_LOCAL_VAR");
}

std::string VekControlImpl::getAlignmentSyntax4StructField(const char* first, const char* second,
                                                           int alignment) const {
    return getAlignmentSyntax(first, second, alignment, "DATA_ALIGNMENT_STRUCT_FIELD");
}

} // namespace ZMK_CORE

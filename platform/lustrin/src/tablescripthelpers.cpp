// The host's own scripting functions that table scripts call: the bodies of
// the methods that the table and entry classes declare by name only. A
// written table creates a function or operation entry from its two
// one-line signatures (createMOXEntry) and sets its parameters from name and
// value pairs; a function entry's algorithm parameters travel as a
// structure of value lists.
#include "objectaccess.h"
#include "scriptevaluator.h"
#include "scriptraise.h"

#include <lustrin/script.h>
#include <lustrin/scripterrors.h>

#include <cctype>
#include <string>
#include <vector>

namespace lustrin {

namespace {

using Values = std::vector<qvArray>;

constexpr const char kCreateEntry[] = "createMOXEntry";

struct Operand {
    std::string type;
    std::string name;
    // The argument whose place an in-place implementation argument takes.
    std::string partner;
};

struct Signature {
    std::vector<Operand> outputs;
    // A function's name, or the operation enumerator of an operator.
    std::string key;
    bool isOperation = false;
    std::vector<Operand> inputs;
};

// How an operation's signature reads: prefix, operand, symbol, operand, ...,
// suffix, as the script's text gives it (a quote of the signature is doubled
// in the script). Operations with two symbols come first, so that an
// operand never swallows the second symbol.
struct OperationForm {
    const char* enumerator;
    const char* prefix;
    const char* first;
    const char* second;
    const char* suffix;
};

constexpr OperationForm kOperationForms[] = {
    {"ZMK_OP_MULDIV", "", " * ", " / ", ""},
    {"ZMK_OP_MUL_SRA", "", " * ", " >> ", ""},
    {"ZMK_OP_TRMUL", "", ".' * ", "", ""},
    {"ZMK_OP_HMMUL", "", "' * ", "", ""},
    {"ZMK_OP_ADD", "", " + ", "", ""},
    {"ZMK_OP_MINUS", "", " - ", "", ""},
    {"ZMK_OP_MUL", "", " * ", "", ""},
    {"ZMK_OP_ELEM_MUL", "", " .* ", "", ""},
    {"ZMK_OP_DIV", "", " / ", "", ""},
    {"ZMK_OP_SL", "", " << ", "", ""},
    {"ZMK_OP_SRA", "", " >> ", "", ""},
    {"ZMK_OP_SRL", "", " .>> ", "", ""},
    {"ZMK_OP_LDIV", "", " \\ ", "", ""},
    {"ZMK_OP_RDIV", "", " /' ", "", ""},
    {"ZMK_OP_GREATER_THAN", "", " > ", "", ""},
    {"ZMK_OP_LESS_THAN", "", " < ", "", ""},
    {"ZMK_OP_GREATER_THAN_OR_EQUAL", "", " >= ", "", ""},
    {"ZMK_OP_LESS_THAN_OR_EQUAL", "", " <= ", "", ""},
    {"ZMK_OP_EQUAL", "", " == ", "", ""},
    {"ZMK_OP_NOT_EQUAL", "", " != ", "", ""},
    {"ZMK_OP_CAST", "( ", "", "", " )"},
    {"ZMK_OP_TRANS", "", "", "", ".'"},
    {"ZMK_OP_HERMITIAN", "", "", "", "'"},
};

// The parameters whose values belong to the entry's implementation.
struct ImplementationParameter {
    const char* name;
    const char* property;
};

constexpr ImplementationParameter kImplementationParameters[] = {
    {"ImplementationName", "Name"},
    {"ImplementationHeaderFile", "HeaderFile"},
    {"ImplementationSourceFile", "SourceFile"},
    {"ImplementationHeaderPath", "HeaderPath"},
    {"ImplementationSourcePath", "SourcePath"},
};

[[noreturn]] void unreadable(const std::string& text) {
    raise(errors::UnreadableSpecification, {kCreateEntry, text});
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool isIdentifier(const std::string& text) {
    if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0])) != 0) {
        return false;
    }
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '_') {
            return false;
        }
    }
    return true;
}

// "type name", or "type partner&&name"; the type holds no blank.
bool readOperand(const std::string& text, Operand& operand) {
    std::size_t const blank = text.find(' ');
    if (blank == std::string::npos || blank == 0) {
        return false;
    }
    operand.type = text.substr(0, blank);
    std::string name = text.substr(blank + 1);
    std::size_t const inPlace = name.find("&&");
    if (inPlace != std::string::npos) {
        operand.partner = name.substr(0, inPlace);
        name = name.substr(inPlace + 2);
        if (!isIdentifier(operand.partner)) {
            return false;
        }
    }
    operand.name = name;
    return isIdentifier(name);
}

// Splits at ", " outside parentheses and brackets.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> items;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char const c = text[i];
        if (c == '(' || c == '[') {
            ++depth;
        } else if (c == ')' || c == ']') {
            --depth;
        } else if (depth == 0 && text.compare(i, 2, ", ") == 0) {
            items.push_back(text.substr(start, i - start));
            start = i + 2;
            ++i;
        }
    }
    items.push_back(text.substr(start));
    return items;
}

std::vector<Operand> readOperands(const std::string& text, const std::string& whole) {
    std::vector<Operand> operands;
    for (const std::string& item : splitList(text)) {
        Operand operand;
        if (!readOperand(item, operand)) {
            unreadable(whole);
        }
        operands.push_back(operand);
    }
    return operands;
}

// The position of " = " outside parentheses, or npos.
std::size_t assignmentAt(const std::string& text) {
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(' || text[i] == '[') {
            ++depth;
        } else if (text[i] == ')' || text[i] == ']') {
            --depth;
        } else if (depth == 0 && text.compare(i, 3, " = ") == 0) {
            return i;
        }
    }
    return std::string::npos;
}

bool readOperation(const std::string& text, Signature& signature) {
    for (const OperationForm& form : kOperationForms) {
        if (!startsWith(text, form.prefix) || !endsWith(text, form.suffix)) {
            continue;
        }
        std::size_t const prefix = std::string(form.prefix).size();
        std::size_t const suffix = std::string(form.suffix).size();
        if (text.size() < prefix + suffix) {
            continue;
        }
        std::string const inner = text.substr(prefix, text.size() - prefix - suffix);
        std::vector<std::string> parts;
        std::string rest = inner;
        for (const char* symbol : {form.first, form.second}) {
            if (*symbol == '\0') {
                continue;
            }
            std::size_t const at = rest.find(symbol);
            if (at == std::string::npos) {
                parts.clear();
                break;
            }
            parts.push_back(rest.substr(0, at));
            rest = rest.substr(at + std::string(symbol).size());
        }
        if (*form.first != '\0' && parts.empty()) {
            continue;
        }
        parts.push_back(rest);
        std::vector<Operand> operands;
        for (const std::string& part : parts) {
            Operand operand;
            if (!readOperand(part, operand)) {
                operands.clear();
                break;
            }
            operands.push_back(operand);
        }
        if (operands.empty()) {
            continue;
        }
        signature.isOperation = true;
        signature.key = form.enumerator;
        signature.inputs = std::move(operands);
        return true;
    }
    return false;
}

// "outputs = key( inputs )", "void key( inputs )", or an operation's form
// after the outputs.
Signature readSignature(const std::string& text, bool allowOperation) {
    Signature signature;
    std::string rest;
    std::size_t const assignment = assignmentAt(text);
    if (assignment != std::string::npos) {
        std::string outputs = text.substr(0, assignment);
        if (startsWith(outputs, "[") && endsWith(outputs, "]")) {
            outputs = outputs.substr(1, outputs.size() - 2);
        }
        signature.outputs = readOperands(outputs, text);
        rest = text.substr(assignment + 3);
    } else if (startsWith(text, "void ")) {
        rest = text.substr(5);
    } else {
        unreadable(text);
    }
    std::size_t const open = rest.find("( ");
    if (open != std::string::npos && open > 0 && isIdentifier(rest.substr(0, open)) &&
        endsWith(rest, " )")) {
        signature.key = rest.substr(0, open);
        std::string const inputs = rest.substr(open + 2, rest.size() - open - 4);
        if (inputs.find_first_not_of(' ') != std::string::npos) {
            signature.inputs = readOperands(inputs, text);
        }
        return signature;
    }
    if (!allowOperation || !readOperation(rest, signature)) {
        unreadable(text);
    }
    return signature;
}

qvArray call(const std::string& method, Values inputs) {
    Values results = callObjectMethod(method, inputs, 1);
    if (results.empty()) {
        raise(errors::NoValue, {method});
    }
    return results.front();
}

void callWithoutResult(const std::string& method, Values inputs) {
    callObjectMethod(method, inputs, 0);
}

qvArray argument(const qvArray& table, const Operand& operand, bool output) {
    qvArray arg = call("getVekArgFromString",
                       {table, qvArray::string(operand.name), qvArray::string(operand.type)});
    if (output) {
        objects::setProperty(arg, "IOType", qvArray::string("ZMK_IO_OUTPUT"));
    }
    if (!operand.partner.empty()) {
        objects::setProperty(arg, "ArgumentForInPlaceUse", qvArray::string(operand.partner));
    }
    return arg;
}

std::string textOf(const qvArray& value, std::size_t index, const char* function) {
    if (!value.isChar()) {
        raise(errors::NotText, {index, function});
    }
    return value.isEmpty() ? std::string() : value.toString();
}

// createMOXEntry(hLib, conceptual, implementation): a new entry of the
// signature's kind with its conceptual arguments (outputs first), its
// implementation's name, return and arguments. The signatures carry no
// kind of implementation argument: the return and the arguments named like
// a conceptual output are outputs.
Values createEntry(const Values& inputs, int) {
    if (inputs.size() != 3) {
        raise(errors::TooManyInputs, {kCreateEntry});
    }
    const qvArray& table = inputs[0];
    Signature const conceptual = readSignature(textOf(inputs[1], 2, kCreateEntry), true);
    Signature const implementation = readSignature(textOf(inputs[2], 3, kCreateEntry), false);
    if (implementation.outputs.size() != 1) {
        unreadable(inputs[2].toString());
    }
    qvArray entry = objects::construct(
        conceptual.isOperation ? "ZMK.VekCOperationEntry" : "ZMK.VekCFunctionEntry", {});
    objects::setProperty(entry, "Key", qvArray::string(conceptual.key));
    for (const Operand& output : conceptual.outputs) {
        callWithoutResult("addConceptualArg", {entry, argument(table, output, true)});
    }
    for (const Operand& input : conceptual.inputs) {
        callWithoutResult("addConceptualArg", {entry, argument(table, input, false)});
    }
    auto isOutput = [&conceptual](const Operand& operand) {
        for (const Operand& output : conceptual.outputs) {
            if (output.name == operand.name) {
                return true;
            }
        }
        return false;
    };
    qvArray const impl = objects::getProperty(entry, "Implementation");
    objects::setProperty(impl, "Name", qvArray::string(implementation.key));
    callWithoutResult("setReturn", {impl, argument(table, implementation.outputs.front(), true)});
    for (const Operand& input : implementation.inputs) {
        callWithoutResult("addArgument", {impl, argument(table, input, isOutput(input))});
    }
    return {entry};
}

// hEnt.setVekC...EntryParameters('Name', value, ...): each pair sets the
// entry's property of that name, or its implementation's.
Values setParameters(const char* function, const Values& inputs) {
    if (inputs.size() % 2 != 1) {
        raise(errors::UnpairedParameters, {function});
    }
    const qvArray& entry = inputs[0];
    for (std::size_t i = 1; i + 1 < inputs.size(); i += 2) {
        std::string const name = textOf(inputs[i], i + 1, function);
        const qvArray& value = inputs[i + 1];
        bool implementation = false;
        for (const ImplementationParameter& parameter : kImplementationParameters) {
            if (name == parameter.name) {
                objects::setProperty(objects::getProperty(entry, "Implementation"),
                                     parameter.property, value);
                implementation = true;
            }
        }
        if (!implementation) {
            objects::setProperty(entry, name, value);
        }
    }
    return {};
}

// The algorithm parameters as a structure: each field a parameter's values.
Values getAlgorithmParameters(const Values&, int) {
    return {qvArray::structScalar({})};
}

Values setAlgorithmParameters(const Values& inputs, int) {
    if (inputs.size() != 2 || !inputs[1].isStruct() || !inputs[1].isScalar()) {
        raise(errors::UnpairedParameters, {"setAlgorithmParameters"});
    }
    const qvArray& parameters = inputs[1];
    for (const std::string& name : parameters.fieldNames()) {
        callWithoutResult("addAlgorithmParams",
                          {inputs[0], qvArray::string(name), *parameters.field(0, name)});
    }
    return {};
}

// The classes whose written text sets its parameters in one call.
struct ParameterCall {
    const char* className;
    const char* method;
};

constexpr ParameterCall kParameterCalls[] = {
    {"ZMK.VekCFunctionEntry", "setVekCFunctionEntryParameters"},
    {"ZMK.VekCOperationEntry", "setVekCOperationEntryParameters"},
    {"ZMK.VekCustomization", "setVekCustomizationParameters"},
    {"ZMK.VekCSemaphoreEntry", "setVekCSemaphoreEntryParameters"},
};

[[maybe_unused]] const bool kRegistered = [] {
    inRegisterHostMethod("ZMK.VekTable", kCreateEntry, &createEntry);
    for (const ParameterCall& parameters : kParameterCalls) {
        const char* const method = parameters.method;
        inRegisterHostMethod(parameters.className, method, [method](const Values& inputs, int) {
            return setParameters(method, inputs);
        });
    }
    inRegisterHostMethod("ZMK.VekCFunctionEntry", "getAlgorithmParameters",
                         &getAlgorithmParameters);
    inRegisterHostMethod("ZMK.VekCFunctionEntry", "setAlgorithmParameters",
                         &setAlgorithmParameters);
    return true;
}();

} // namespace

} // namespace lustrin

#include "base/stringresolver.h"

#include "base/vekdiagnostics.h"

#include <kadtools/md5checksummodendian.h>
#include <libqv/qvarray.h>

#include <vector>

namespace ZMK_CORE {

namespace {

constexpr char kSymbolMarker[] = "$";
constexpr char kNonFiniteSymbol[] = "$N";
constexpr std::size_t kKeyLength = 2;

bool holdsMarker(const std::string& text) {
    return text.find(kSymbolMarker[0]) != std::string::npos;
}

} // namespace

const char* getSymbolMarker() {
    return kSymbolMarker;
}
const char* getNonFiniteSymbol() {
    return kNonFiniteSymbol;
}

void StringResolver::clear() {
    m_cache.clear();
    m_symbols.clear();
}

void StringResolver::setSymbolMap(const qvArray* value) {
    if (value == nullptr || value->isEmpty()) {
        clear();
        return;
    }
    if (!value->isCell() || value->numel() % 2 != 0) {
        throwDiagnostic("StringResolutionUsage");
    }
    clear();
    for (std::size_t i = 0; i + 1 < value->numel(); i += 2) {
        const qvArray& key = value->cellAt(i);
        const qvArray& symbolValue = value->cellAt(i + 1);
        if (!key.isChar()) {
            throwDiagnostic("StringResolutionUsage");
        }
        if (!symbolValue.isChar() && !symbolValue.isEmpty()) {
            throwDiagnostic("StringResolutionUsage");
        }
        std::string const keyText = key.toString();
        if (keyText.size() != kKeyLength) {
            throwDiagnostic("StringResolutionLen", {keyText});
        }
        if (keyText[0] != kSymbolMarker[0]) {
            throwDiagnostic("StringResolutionDelim");
        }
        std::string const valueText = symbolValue.isChar() ? symbolValue.toString() : std::string();
        m_symbols.emplace(keyText, MapElem{true, valueText}); // the first pair of a key wins
    }
}

qvArray* StringResolver::getSymbolMap() const {
    if (m_symbols.empty()) {
        return nullptr;
    }
    qvArray cells = qvArray::cell(1, 2 * m_symbols.size());
    std::size_t index = 0;
    for (const auto& [key, element] : m_symbols) {
        cells.setCellAt(index++, qvArray::string(key));
        cells.setCellAt(index++, qvArray::string(element.value));
    }
    return qvCreateArray(std::move(cells));
}

bool StringResolver::replaceSymbol(std::string& text, const std::string& key,
                                   const std::string& replacement) {
    std::string result;
    if (replacement.find(key) != std::string::npos) {
        // Searching again from the start would find the key inside its own
        // value forever: put the value in once per occurrence instead.
        std::size_t from = 0;
        for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, from)) {
            result.append(text, from, at - from).append(replacement);
            from = at + key.size();
        }
        text = result.append(text, from, std::string::npos);
        return false;
    }
    // Each round replaces the first occurrence and searches again from the
    // start, so a replacement may complete a key with the text around it.
    // The text before the first occurrence holds no key, so the result is
    // built once, in order: `result` is that settled text, and the rest is
    // read from a stack of sources, the input at the bottom and on top the
    // replacements not yet read. A key completes where a source's next
    // character follows the marker at the end of the result; a replacement
    // holds no key of its own, so only the input is searched.
    struct Source {
        const std::string* text;
        std::size_t position;
    };
    std::vector<Source> sources{{&text, 0}};
    std::size_t replacements = 0;
    while (!sources.empty()) {
        Source& source = sources.back();
        const std::string& from = *source.text;
        if (source.position == from.size()) {
            sources.pop_back();
            continue;
        }
        if (!result.empty() && result.back() == key[0] && from[source.position] == key[1]) {
            if (replacements++ == kMaxReplacementsPerSymbol) {
                break;
            }
            result.pop_back();
            ++source.position;
            sources.push_back({&replacement, 0});
            continue;
        }
        // Up to and with the marker of the next key in this source.
        std::size_t const at =
            source.text == &text ? from.find(key, source.position) : std::string::npos;
        std::size_t const end = at == std::string::npos ? from.size() : at + 1;
        result.append(from, source.position, end - source.position);
        source.position = end;
    }
    bool const complete = sources.empty();
    for (auto rest = sources.rbegin(); rest != sources.rend(); ++rest) {
        result.append(*rest->text, rest->position, std::string::npos);
    }
    text = std::move(result);
    return complete;
}

std::string StringResolver::resolve(const std::string& in) {
    if (!holdsMarker(in)) {
        return in;
    }
    if (auto cached = m_cache.find(in); cached != m_cache.end()) {
        return cached->second;
    }
    std::string working = in;
    for (const auto& [key, element] : m_symbols) {
        if (working.find(key) == std::string::npos) {
            continue;
        }
        std::string const& replacement = element.enabled ? element.value : std::string();
        if (!replaceSymbol(working, key, replacement)) {
            reportWarning("StringResolutionSelfReference", {key, in});
        }
        if (working.empty() || !holdsMarker(working)) {
            break;
        }
    }
    return m_cache.emplace(in, std::move(working)).first->second;
}

bool StringResolver::needsToBeResolved(const std::string& in) const {
    if (!holdsMarker(in)) {
        return false;
    }
    for (const auto& symbol : m_symbols) {
        if (in.find(symbol.first) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void StringResolver::enableSymbolExpansion(const std::string& key, bool flag) {
    auto symbol = m_symbols.find(key);
    if (symbol == m_symbols.end() || symbol->second.enabled == flag) {
        return;
    }
    m_cache.clear();
    symbol->second.enabled = flag;
}

bool StringResolver::symbolExpansionEnabled(const std::string& key) const {
    auto symbol = m_symbols.find(key);
    return symbol != m_symbols.end() && symbol->second.enabled;
}

void StringResolver::reset() {
    m_cache.clear();
    for (auto& symbol : m_symbols) {
        symbol.second.enabled = true;
    }
}

void StringResolver::addCheckSum(MD5CheckSumModEndian& md5) const {
    for (const auto& [key, element] : m_symbols) {
        if (!key.empty()) {
            md5.addn(key.data(), key.size());
        }
        if (!element.value.empty()) {
            md5.addn(element.value.data(), element.value.size());
        }
    }
}

} // namespace ZMK_CORE

// Expands the two-character "$" symbols that a table's entries use in their
// names, headers and paths. Every symbol has a value and an enabled flag; a
// disabled symbol expands to nothing. Results are cached per input text.
#pragma once

#include <cstddef>
#include <map>
#include <string>

class MD5CheckSumModEndian;
class qvArray;

namespace ZMK_CORE {

class StringResolver {
public:
    struct MapElem {
        bool enabled = true;
        std::string value;
    };

    // Replacements of one symbol in one text before the resolver stops and
    // reports it; far above what any real text needs.
    static constexpr std::size_t kMaxReplacementsPerSymbol = 4096;

    StringResolver() = default;
    StringResolver(const StringResolver& other) = default;
    StringResolver& operator=(const StringResolver& other) = default;
    ~StringResolver() = default;

    // The scripting property: a cell array of key, value, key, value, ...
    // Keys are two characters beginning with "$"; the first pair of a key
    // wins. Null or empty clears. Errors ("StringResolutionUsage",
    // "StringResolutionLen", "StringResolutionDelim") keep the pairs stored
    // before them.
    void setSymbolMap(const qvArray* value);
    // Null for no symbols, else a 1 x 2N cell of texts in key order; the
    // caller owns it.
    qvArray* getSymbolMap() const;

    // The input with its symbols replaced. Symbols are taken in key order,
    // each replaced until it no longer occurs, so a value may use later keys.
    // A value that holds its own key is put in once per occurrence (its own
    // key stays as written) and reported with the warning
    // "StringResolutionSelfReference"; so is a symbol that would need more
    // than kMaxReplacementsPerSymbol replacements.
    std::string resolve(const std::string& in);
    // True when the input holds a key of the map, enabled or not.
    bool needsToBeResolved(const std::string& in) const;

    // Unknown keys are ignored; a change of flag empties the cache.
    void enableSymbolExpansion(const std::string& key, bool flag);
    // False for an unknown key.
    bool symbolExpansionEnabled(const std::string& key) const;
    // Empties the cache and enables every symbol.
    void reset();
    // Keys and values in key order; neither flags nor cache.
    void addCheckSum(MD5CheckSumModEndian& md5) const;

    std::size_t size() const { return m_symbols.size(); }

private:
    void clear();
    // Replaces `key` in `text`; false when the replacement had to be bounded.
    static bool replaceSymbol(std::string& text, const std::string& key,
                              const std::string& replacement);

    std::map<std::string, MapElem> m_symbols;
    std::map<std::string, std::string> m_cache;
};

// The marker that begins every symbol, and the symbol of non-finite support.
const char* getSymbolMarker();
const char* getNonFiniteSymbol();

} // namespace ZMK_CORE

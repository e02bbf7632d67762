/*
 * Carries out list, get, set and delete on a preference store and turns the outcome into an exit
 * code. RunPrefsCommandIn looks at the first argument to choose the store: an empty memory store
 * for help and bad usage, a read-only one for list and get, and the SQLite store under the data
 * directory's lock for set and delete. It then hands the same arguments to RunPrefsCommand, which
 * checks them fully, writes results to out and complaints to err.
 */
#include "engine/core/prefs_cli.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "engine/core/data_dir.h"

namespace engine {

namespace {

constexpr const char* kUsage = "usage: prefs list | get KEY | set KEY int|float|string VALUE | delete KEY\n";

const char* KindName(PrefKind k) {
    switch (k) {
        case PrefKind::Int:
            return "int";
        case PrefKind::Float:
            return "float";
        case PrefKind::String:
            return "string";
    }
    return "?";
}

// Keeps one entry on one line whatever the stored text holds.
std::string Escaped(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        // Plain char may be signed, which would make the bytes of UTF-8 text negative and thus
        // less than 0x20; as unsigned they pass through unescaped.
        const auto u = static_cast<unsigned char>(c);
        // The backslash is escaped too, so a stored backslash followed by n prints differently
        // from a stored newline.
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (u < 0x20 || u == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", u);
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

// from_chars stops at the first character that doesn't fit, so the end pointer must reach the end
// of the text: "12abc" and "1.5" are refused. A leading space or plus sign is refused as well, and
// 2147483648 fails as out of range.
std::optional<int32_t> ParseInt(const std::string& s) {
    int32_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

std::optional<float> ParseFloat(const std::string& s) {
    float v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars reads "inf" and "nan" as valid floats, so finiteness needs its own test.
    if (ec != std::errc() || p != s.data() + s.size() || s.empty() || !std::isfinite(v)) return std::nullopt;
    return v;
}

int Usage(std::ostream& err) {
    err << kUsage;
    return 2;
}

// The store's setters and DeleteKey return nothing, so Synced is the way to learn that a change
// did not reach the file.
int Saved(PrefStore& store, std::ostream& err) {
    if (store.Synced()) return 0;
    err << "prefs: the change could not be saved to the store\n";
    return 1;
}

}  // namespace

int RunPrefsCommand(PrefStore& store, const std::vector<std::string>& args, std::ostream& out,
                    std::ostream& err) {
    if (args.empty()) return Usage(err);
    const std::string& cmd = args[0];
    if (cmd == "list" && args.size() == 1) {
        for (const PrefEntry& e : store.List())
            out << Escaped(e.key) << '\t' << KindName(e.kind) << '\t' << Escaped(e.value) << '\n';
        return 0;
    }
    if (cmd == "get" && args.size() == 2) {
        const std::string& key = args[1];
        // A key of another kind reads as empty, so trying the getters in turn finds the stored
        // kind. The test is for presence, not value: a stored 0 is still printed.
        if (auto i = store.GetInt(key))
            out << PrefIntText(*i) << '\n';
        else if (auto f = store.GetFloat(key))
            out << PrefFloatText(*f) << '\n';
        else if (auto s = store.GetString(key))
            out << *s << '\n';
        else {
            err << "prefs: no key \"" << Escaped(key) << "\"\n";
            return 1;
        }
        return 0;
    }
    if (cmd == "delete" && args.size() == 2) {
        // DeleteKey doesn't tell whether the key existed, so a missing key is detected first to
        // give exit code 1.
        if (!store.HasKey(args[1])) {
            err << "prefs: no key \"" << Escaped(args[1]) << "\"\n";
            return 1;
        }
        store.DeleteKey(args[1]);
        return Saved(store, err);
    }
    if (cmd == "set" && args.size() == 4) {
        const std::string &key = args[1], &kind = args[2], &text = args[3];
        // A store refuses oversized input with just an error line, so the limits are tested here
        // to return 2. A key of exactly 65536 bytes passes, one of 65537 does not.
        if (key.size() > kPrefMaxKeyBytes || text.size() > kPrefMaxTextBytes) {
            err << "prefs: the key may have at most " << kPrefMaxKeyBytes << " bytes and the value at most "
                << kPrefMaxTextBytes << "\n";
            return 2;
        }
        if (kind == "int") {
            auto v = ParseInt(text);
            if (!v) {
                err << "prefs: \"" << Escaped(text) << "\" is not a whole 32-bit number\n";
                return 2;
            }
            store.SetInt(key, *v);
        } else if (kind == "float") {
            auto v = ParseFloat(text);
            if (!v) {
                err << "prefs: \"" << Escaped(text) << "\" is not a finite 32-bit float\n";
                return 2;
            }
            store.SetFloat(key, *v);
        } else if (kind == "string") {
            store.SetString(key, text);
        } else {
            err << "prefs: unknown kind \"" << Escaped(kind) << "\"\n";
            return Usage(err);
        }
        return Saved(store, err);
    }
    // Requested help goes to out with exit code 0, while the same text after a mistake goes to err
    // with 2.
    if (cmd == "help" || cmd == "--help" || cmd == "-h") {
        out << kUsage;
        return 0;
    }
    return Usage(err);
}

int RunPrefsCommandIn(const std::string& dataDir, const std::vector<std::string>& args, std::ostream& out,
                      std::ostream& err) {
    const std::string path = (std::filesystem::path(dataDir) / "prefs.db").string();
    const bool reads = !args.empty() && (args[0] == "list" || args[0] == "get");
    const bool writes = !args.empty() && (args[0] == "set" || args[0] == "delete");
    if (!reads && !writes) {
        auto none = MakeMemoryStore();
        return RunPrefsCommand(*none, args, out, err);  // usage and help
    }
    if (reads) {
        std::string why;
        auto store = ReadSqliteStore(path, why);
        if (!store) {
            err << "prefs: " << why << "\n";
            return 1;
        }
        return RunPrefsCommand(*store, args, out, err);
    }
    // A running game holds its own copy of the values and would write over this change.
    std::string why;
    // The folder has to exist before the lock is taken on it.
    if (!CreatePrivateDirs(dataDir, why)) {
        err << "prefs: cannot create the data directory " << why << "\n";
        return 1;
    }
    // Declared before the store, so it is destroyed after it: the lock is still held while the
    // store closes.
    DataDirLock lock;
    if (lock.Acquire(dataDir, why) == DataDirLock::Result::Busy) {
        err << "prefs: " << why << "; close the game before changing its saves\n";
        return kExitDataDirBusy;
    }
    auto store = MakeSqliteStore(path);
    return RunPrefsCommand(*store, args, out, err);
}

}  // namespace engine

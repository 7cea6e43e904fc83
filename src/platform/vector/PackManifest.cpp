/*
 * Reads the JSON index of a pack into plain lists of drawings and pictures, and lists the files
 * they name. parse() walks the document and leaves the checks on single values to ManifestReader,
 * which adds a line to the caller's list for each fault and lets the walk go on, so one pass can
 * report many. A helper that finds no usable text returns an empty string, which later checks
 * skip.
 */
#include "platform/vector/PackManifest.h"

#include "platform/codec/ZipArchive.h"

#include <nlohmann/json.hpp>

#include <set>

namespace vx {

namespace {

using nlohmann::json;

// One reader serves a whole manifest: its set of names spans drawings and pictures, which is what
// makes a name unique across both.
class ManifestReader {
public:
    explicit ManifestReader(std::vector<std::string>& problems)
        : m_problems(problems)
    {
    }

    // The place leads the line, as in "pack.json: drawings[0]: needs either ...".
    void problem(std::string const& where, std::string const& text) { m_problems.push_back(where + ": " + text); }

    // Only the listed keys may appear, so a misspelt key is caught rather than ignored.
    bool only_keys(json const& object, std::string const& where, std::set<std::string> const& allowed)
    {
        if (!object.is_object()) {
            problem(where, "is not an object");
            return false;
        }
        // An unknown key is reported but does not make the result false, so the rest of the object
        // is still checked. Only a value that is not an object, whose keys cannot be looked up,
        // stops the caller.
        for (auto const& [key, value] : object.items()) {
            if (!allowed.contains(key))
                problem(where, "unknown key \"" + key + "\"");
        }
        return true;
    }

    std::string text(json const& object, std::string const& where, char const* key)
    {
        auto found = object.find(key);
        // Missing, not a string and empty all count as the same fault. The order matters:
        // get<std::string>() would throw on another type.
        if (found == object.end() || !found->is_string() || found->get<std::string>().empty()) {
            problem(where, std::string("needs a non-empty text \"") + key + "\"");
            return {};
        }
        return found->get<std::string>();
    }

    std::string name(json const& object, std::string const& where)
    {
        std::string value = text(object, where, "name");
        // A name of 256 bytes passes and one of 257 is reported.
        if (value.size() > PackManifest::MAX_NAME_LENGTH)
            problem(where, "name is longer than " + std::to_string(PackManifest::MAX_NAME_LENGTH) + " characters");
        for (char c : value) {
            // Where char is signed, the bytes of non-ASCII UTF-8 text are negative and would pass
            // for control characters without the cast. One report per name is enough, hence the
            // break.
            if (static_cast<unsigned char>(c) < 0x20) {
                problem(where, "name holds a control character");
                break;
            }
        }
        // insert() gives false for a name already seen. Empty names are left out, as text() has
        // reported them and two of them would also count as a repeat.
        if (!value.empty() && !m_names.insert(value).second)
            problem(where, "name \"" + value + "\" appears twice");
        return value;
    }

    std::string file(json const& object, std::string const& where)
    {
        std::string value = text(object, where, "file");
        if (!value.empty() && !ZipArchive::is_safe_entry_name(value))
            problem(where, "file \"" + value + "\" is not a plain relative path inside the pack");
        return value;
    }

    json const* list(json const& root, char const* key)
    {
        auto found = root.find(key);
        // An absent list is allowed and means no entries; only a value of the wrong type is a
        // problem. The pointer returned leads into root and is valid only while root lives.
        if (found == root.end())
            return nullptr;
        if (!found->is_array()) {
            problem(PackManifest::FILE_NAME.data(), std::string("\"") + key + "\" is not a list");
            return nullptr;
        }
        return &*found;
    }

private:
    std::vector<std::string>& m_problems;
    std::set<std::string> m_names;
};

}

PackManifest PackManifest::parse(std::string_view text, std::vector<std::string>& problems)
{
    PackManifest manifest;
    ManifestReader reader(problems);
    std::string const where = std::string(FILE_NAME);
    // The last argument turns exceptions off, so bad JSON comes back as a discarded value.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        reader.problem(where, "is not valid JSON");
        return manifest;
    }
    if (!reader.only_keys(root, where, { "drawings", "pictures" }))
        return manifest;

    if (auto const* drawings = reader.list(root, "drawings")) {
        for (std::size_t i = 0; i < drawings->size(); ++i) {
            json const& item = (*drawings)[i];
            std::string at = where + ": drawings[" + std::to_string(i) + "]";
            if (!reader.only_keys(item, at, { "name", "file", "frames" }))
                continue;
            DrawingEntry entry;
            entry.name = reader.name(item, at);
            bool has_file = item.contains("file");
            bool has_frames = item.contains("frames");
            // Equal flags mean both keys or neither. Past this test, no "file" means "frames" is
            // there, which the lookups below rely on: operator[] on a const json object needs an
            // existing key.
            if (has_file == has_frames) {
                reader.problem(at, "needs either \"file\" or \"frames\"");
                continue;
            }
            if (has_file) {
                entry.file = reader.file(item, at);
            } else if (!item["frames"].is_array() || item["frames"].empty()) {
                reader.problem(at, "\"frames\" is not a list of frames");
            } else {
                // Labels are gathered per drawing, so two drawings may use the same label.
                std::set<std::string> labels;
                for (std::size_t f = 0; f < item["frames"].size(); ++f) {
                    json const& frame = item["frames"][f];
                    std::string frame_at = at + ".frames[" + std::to_string(f) + "]";
                    if (!reader.only_keys(frame, frame_at, { "label", "file" }))
                        continue;
                    // Braces evaluate from left to right, so a label's problems are listed before
                    // the file's.
                    Frame out { reader.text(frame, frame_at, "label"), reader.file(frame, frame_at) };
                    if (!out.label.empty() && !labels.insert(out.label).second)
                        reader.problem(frame_at, "frame label \"" + out.label + "\" appears twice");
                    entry.frames.push_back(std::move(out));
                }
            }
            manifest.drawings.push_back(std::move(entry));
        }
    }
    if (auto const* pictures = reader.list(root, "pictures")) {
        for (std::size_t i = 0; i < pictures->size(); ++i) {
            json const& item = (*pictures)[i];
            std::string at = where + ": pictures[" + std::to_string(i) + "]";
            if (!reader.only_keys(item, at, { "name", "file" }))
                continue;
            PictureEntry entry;
            entry.name = reader.name(item, at);
            entry.file = reader.file(item, at);
            manifest.pictures.push_back(std::move(entry));
        }
    }
    return manifest;
}

std::vector<std::string> PackManifest::files() const
{
    std::vector<std::string> out;
    std::set<std::string> seen;
    // A drawing made of separate frames has an empty file of its own, which is skipped. Frames
    // "a.svg", "b.svg", "a.svg" give "a.svg", "b.svg".
    auto add = [&](std::string const& file) {
        if (!file.empty() && seen.insert(file).second)
            out.push_back(file);
    };
    for (auto const& drawing : drawings) {
        add(drawing.file);
        for (auto const& frame : drawing.frames)
            add(frame.file);
    }
    for (auto const& picture : pictures)
        add(picture.file);
    return out;
}

}

/*
 * Turns a JSON file into a tree and reads checked, typed values out of it. LoadDataFile parses the
 * file and returns a node for the top level; Object and Array step down to child nodes, which
 * point into that same tree and share its ownership. The typed readers fetch a value through
 * Member, test its kind and then its range or length, and report a bad one through Fail as a
 * DataError with the file and the path walked so far. DataDirectory stands apart and picks the
 * folder to load from.
 */
#include "platform/json/DataFile.h"

#include "platform/core/RegularFile.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace dw {

// Either part may be empty: the top-level node has no path, and an empty field means this node
// itself. Under "waves[2]", the field "count" gives "waves[2].count".
std::string DataNode::FieldPath(const std::string& field) const {
    if (_path.empty()) return field;
    if (field.empty()) return _path;
    return _path + "." + field;
}

// Does not return. The readers rely on that: they use a value straight after the test that would
// have failed it.
void DataNode::Fail(const std::string& field, const std::string& reason) const {
    // Readers quote bad values short; a long reason, or a path through member names the file
    // itself made up, is cut rather than print a whole file.
    constexpr size_t MaxReasonLength = 200;  // characters
    constexpr size_t MaxPathLength = 160;    // characters
    const std::string path = FieldPath(field);
    const std::string where = path.size() > MaxPathLength ? ShortPieceOf(path, MaxPathLength) : path;
    const std::string said = reason.size() > MaxReasonLength ? ShortPieceOf(reason, MaxReasonLength) : reason;
    throw DataError(_file + ": " + (where.empty() ? std::string("(top level)") : where) + ": " + said);
}

// A node that is not an object answers false instead of failing. A member whose value is null
// still counts as present.
bool DataNode::Has(const std::string& field) const { return _node->is_object() && _node->contains(field); }

const Json& DataNode::Member(const std::string& field) const {
    // The empty field puts the blame on this node, since the fault is its own kind and not the
    // member asked for.
    if (!_node->is_object()) Fail("", "expected an object");
    auto it = _node->find(field);
    if (it == _node->end()) Fail(field, "missing");
    return *it;
}

// Both bounds are inclusive. A number written with a fraction, even 3.0, is refused rather than
// rounded.
int DataNode::Int(const std::string& field, int min, int max) const {
    const Json& v = Member(field);
    if (!v.is_number_integer()) Fail(field, "expected a whole number, found " + QuoteShort(v));
    // A number past the signed 64-bit range arrives unsigned; read it as such before comparing.
    if (v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(max))
        Fail(field, QuoteShort(v) + " is out of range [" + std::to_string(min) + ", " + std::to_string(max) + "]");
    // Without the unsigned test above, 18446744073709551615 would become -1 here and pass a range
    // such as [-1, 10].
    const auto value = v.get<long long>();
    if (value < min || value > max)
        Fail(field, std::to_string(value) + " is out of range [" + std::to_string(min) + ", " + std::to_string(max) + "]");
    return static_cast<int>(value);
}

float DataNode::Float(const std::string& field, float min, float max) const {
    const Json& v = Member(field);
    if (!v.is_number()) Fail(field, "expected a number, found " + QuoteShort(v));
    const auto value = v.get<double>();
    // NaN compares false with both bounds, so the range tests alone would let it through.
    if (!std::isfinite(value) || value < min || value > max) {
        std::ostringstream range;
        range << QuoteShort(v) << " is out of range [" << min << ", " << max << "]";
        Fail(field, range.str());
    }
    return static_cast<float>(value);
}

bool DataNode::Bool(const std::string& field) const {
    const Json& v = Member(field);
    if (!v.is_boolean()) Fail(field, "expected true or false, found " + QuoteShort(v));
    return v.get<bool>();
}

// Only a text of length zero counts as empty; one made of spaces passes.
std::string DataNode::String(const std::string& field, bool allowEmpty) const {
    const Json& v = Member(field);
    if (!v.is_string()) Fail(field, "expected a text, found " + QuoteShort(v));
    auto text = v.get<std::string>();
    if (!allowEmpty && text.empty()) Fail(field, "must not be empty");
    return text;
}

namespace {
// Shared by Vec2 and Vec3. The length must be exactly N, and the same min and max hold for each
// number.
template <size_t N>
std::array<float, N> Numbers(const DataNode& node, const Json& v, const std::string& field, float min, float max) {
    if (!v.is_array() || v.size() != N) node.Fail(field, "expected " + std::to_string(N) + " numbers, found " + QuoteShort(v));
    std::array<float, N> out{};
    for (size_t i = 0; i < N; ++i) {
        if (!v[i].is_number()) node.Fail(field, "expected " + std::to_string(N) + " numbers, found " + QuoteShort(v));
        // Compared as read: a double past the float range has no float to convert to.
        const auto value = v[i].get<double>();
        if (!std::isfinite(value) || value < min || value > max) {
            std::ostringstream range;
            range << QuoteShort(v[i]) << " is out of range [" << min << ", " << max << "]";
            // The index joins the field name, so a bad second number of "offset" is reported at
            // "offset[1]".
            node.Fail(field + "[" + std::to_string(i) + "]", range.str());
        }
        out[i] = static_cast<float>(value);
    }
    return out;
}
}  // namespace

glm::vec2 DataNode::Vec2(const std::string& field, float min, float max) const {
    auto n = Numbers<2>(*this, Member(field), field, min, max);
    return {n[0], n[1]};
}

glm::vec3 DataNode::Vec3(const std::string& field, float min, float max) const {
    auto n = Numbers<3>(*this, Member(field), field, min, max);
    return {n[0], n[1], n[2]};
}

DataNode DataNode::Object(const std::string& field) const {
    const Json& v = Member(field);
    if (!v.is_object()) Fail(field, "expected an object");
    // The child takes a share of the root along with a bare pointer into the tree, so it stays
    // usable after its parent node is gone.
    return DataNode(_root, &v, _file, FieldPath(field));
}

// The entries may be of any kind; each is checked when it is read through its own node.
std::vector<DataNode> DataNode::Array(const std::string& field, size_t minCount) const {
    const Json& v = Member(field);
    if (!v.is_array()) Fail(field, "expected a list");
    if (v.size() < minCount) Fail(field, "needs at least " + std::to_string(minCount) + " entries");
    std::vector<DataNode> out;
    for (size_t i = 0; i < v.size(); ++i) {
        out.emplace_back(_root, &v[i], _file, FieldPath(field) + "[" + std::to_string(i) + "]");
    }
    return out;
}

std::vector<int> DataNode::IntArray(const std::string& field, int min, int max) const {
    std::vector<int> out;
    for (const DataNode& element : Array(field)) {
        const Json& v = element.Raw();
        // The element's path already ends in its index, so the field is left empty.
        if (!v.is_number_integer()) element.Fail("", "expected a whole number, found " + QuoteShort(v));
        // Worked out before the conversion to signed, which can wrap a huge number back into the
        // range.
        const bool tooLarge =
            v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(max);
        const auto value = v.get<long long>();
        if (tooLarge || value < min || value > max)
            element.Fail("", QuoteShort(v) + " is out of range [" + std::to_string(min) + ", " + std::to_string(max) + "]");
        out.push_back(static_cast<int>(value));
    }
    return out;
}

// Apart from a successful read, each outcome throws, so parsing starts only with a text that was
// read.
DataNode LoadDataFile(const std::filesystem::path& path) {
    FileText file = ReadRegularFile(path, MaxDataFileBytes);
    switch (file.outcome) {
        case FileText::Outcome::Read: break;
        case FileText::Outcome::NotRegular: throw DataError(path.string() + ": not a regular file");
        case FileText::Outcome::TooLarge:
            throw DataError(path.string() + ": " + std::to_string(file.size) + " bytes, more than a data file may hold (" +
                            std::to_string(MaxDataFileBytes) + ")");
        case FileText::Outcome::Missing:
        case FileText::Outcome::Unreadable: throw DataError(path.string() + ": cannot be read (" + file.reason + ")");
    }
    const std::string& text = file.text;
    // On the heap and shared because nodes keep addresses inside the tree, which must neither move
    // nor be freed while one is in use.
    auto root = std::make_shared<Json>();
    try {
        *root = ParseJsonText(text);
    } catch (const Json::exception& e) {
        throw DataError(path.string() + ": not valid JSON (" + e.what() + ")");
    }
    return DataNode(root, root.get(), path.string(), "");
}

// The first match wins: the environment variable, the folder beside the executable, the source
// data, then the installed path. The variable and the last path are returned without a check that
// they exist.
std::filesystem::path DataDirectory() {
    if (const char* dir = std::getenv(APP_ENV_PREFIX "DATA"); dir && *dir) return dir;
    // An installed application keeps its data at <prefix>/share/<name>/data beside <prefix>/bin,
    // wherever the prefix was moved; a build tree's executable falls through to the sources.
    std::error_code error;
    // The error_code form does not throw, so where this link cannot be read the search just goes
    // on.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        // Two steps up drop the file name and its folder: /opt/x/bin/app leads to /opt/x, and
        // "share" is looked for there.
        const std::filesystem::path beside = executable.parent_path().parent_path() / "share" / APP_NAME / "data";
        if (std::filesystem::is_directory(beside, error)) return beside;
    }
    if (std::filesystem::is_directory(APP_SOURCE_DATA_DIR, error)) return APP_SOURCE_DATA_DIR;
    return APP_INSTALLED_DATA_DIR;
}

}  // namespace dw

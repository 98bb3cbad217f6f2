#pragma once

#include "platform/json/JsonRecord.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace dw {

// Positions, offsets and sizes in data files stay within the sea around the raft; the physics
// library aborts on coordinates far past it.
constexpr float MaxWorldCoordinate = 10000.0f;  // metres
// Data files are a few kilobytes; a huge one is not ours.
constexpr size_t MaxDataFileBytes = 4 * 1024 * 1024;  // bytes

// A designer data file is wrong. The message names the file, the field and the reason.
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A place in a designer data file, read with checks. Every reader throws DataError saying
// "<file>: <field>: <reason>", so a bad file stops the program with a message a designer can act on.
class DataNode {
public:
    DataNode(std::shared_ptr<const Json> root, const Json* node, std::string file, std::string path)
        : _root(std::move(root)), _node(node), _file(std::move(file)), _path(std::move(path)) {}

    const std::string& File() const { return _file; }
    const std::string& Path() const { return _path; }
    const Json& Raw() const { return *_node; }
    bool Has(const std::string& field) const;

    int Int(const std::string& field, int min = std::numeric_limits<int>::min(),
            int max = std::numeric_limits<int>::max()) const;
    float Float(const std::string& field, float min = -std::numeric_limits<float>::max(),
                float max = std::numeric_limits<float>::max()) const;
    bool Bool(const std::string& field) const;
    std::string String(const std::string& field, bool allowEmpty = false) const;
    // Each component finite and within [min, max]; by default within the raft's world.
    glm::vec2 Vec2(const std::string& field, float min = -MaxWorldCoordinate, float max = MaxWorldCoordinate) const;
    glm::vec3 Vec3(const std::string& field, float min = -MaxWorldCoordinate, float max = MaxWorldCoordinate) const;
    DataNode Object(const std::string& field) const;
    // The elements of an array field; each element's path reads "field[i]".
    std::vector<DataNode> Array(const std::string& field, size_t minCount = 0) const;
    std::vector<int> IntArray(const std::string& field, int min = std::numeric_limits<int>::min(),
                              int max = std::numeric_limits<int>::max()) const;

    [[noreturn]] void Fail(const std::string& field, const std::string& reason) const;

private:
    const Json& Member(const std::string& field) const;
    std::string FieldPath(const std::string& field) const;

    std::shared_ptr<const Json> _root;  // keeps the parsed file alive for every node
    const Json* _node;
    std::string _file;
    std::string _path;
};

// Loads and parses a data file; throws DataError when it is missing or not JSON.
DataNode LoadDataFile(const std::filesystem::path& path);

// The directory holding the designer data: $<prefix>DATA when set (APP_ENV_PREFIX), else
// share/<name>/data beside the executable's bin/ (an installed copy), else the source tree's
// data/, else the install prefix's.
std::filesystem::path DataDirectory();

}  // namespace dw

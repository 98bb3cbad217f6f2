#pragma once

#include "platform/json/DataFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace dw::test {

// One damage done to a shipped data file, and the field its error must name.
struct DataFileEdit {
    std::string from, to;  // an edit of the shipped text
    std::string mentioned;  // in the error
};

// Applies each edit to the shipped file in a scratch data directory and expects `load` to
// refuse it with an error naming the file and the field; a missing file is refused too.
template <class Load>
void ExpectEachEditRejected(const std::string& fileName, const std::vector<DataFileEdit>& edits, Load load) {
    std::string shipped;
    {
        std::ifstream in(DataDirectory() / fileName);
        shipped.assign(std::istreambuf_iterator<char>(in), {});
    }
    for (const DataFileEdit& edit : edits) {
        SCOPED_TRACE(edit.mentioned);
        std::string text = shipped;
        const auto at = text.find(edit.from);
        ASSERT_NE(at, std::string::npos) << "the shipped file changed: update this table";
        text.replace(at, edit.from.size(), edit.to);
        TempDir dir;
        std::ofstream(dir.Path() / fileName) << text;
        try {
            load(dir.Path());
            ADD_FAILURE() << "loaded a broken file";
        } catch (const DataError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(fileName), std::string::npos) << message;
            EXPECT_NE(message.find(edit.mentioned), std::string::npos) << message;
        }
    }
    TempDir empty;
    EXPECT_THROW(load(empty.Path()), DataError);
}

}  // namespace dw::test

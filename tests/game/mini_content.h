#pragma once

#include <string>
#include <vector>

#include "tests/engine/store_test_support.h"

namespace game_test {

// The smallest assets folder the game starts on: a content database "mesk" with a few known
// rows in each table and a string dictionary "strData.xml". No pictures, fonts or sounds, so
// the engine draws placeholders and stays silent.
class MiniContent {
  public:
    MiniContent();
    const std::string& dir() const { return dir_; }
    std::string file(const std::string& name) const { return temp_.file(name); }

    void remove(const std::string& name) const;
    void write(const std::string& name, const std::string& bytes) const {
        temp_.write(name, bytes);
    }
    std::string read(const std::string& name) const { return temp_.read(name); }

    // Runs statements on the packaged database (to shape a case).
    void execOnDatabase(const std::string& sql) const;

    // Texts of the dictionary.
    static constexpr const char* kFinishedText = "已完成　　首";
    static constexpr const char* kProgressText = "进度：";
    // Grade 1 poems (poem_tb, t_no 1) and grade 2 poems (sckp_tb book_index 1 with a
    // poems_tb row), in pass order.
    static std::vector<std::string> gradeOneTitles() { return {"静夜思", "春晓"}; }
    static std::vector<std::string> gradeTwoTitles() { return {"登鹳雀楼", "相思"}; }

  private:
    store_test::TempDir temp_;
    std::string dir_;
};

}  // namespace game_test

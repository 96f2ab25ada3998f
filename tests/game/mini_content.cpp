/*
 * Builds a folder holding an SQLite database and a plist of strings for tests to run the game on.
 * The constructor fills both, so an object is usable once it exists, and a failing statement
 * throws there. Tests then shape the content with remove, write and execOnDatabase. SQL goes
 * through exec, which opens and closes its own connection, so no handle stays open between calls.
 */
#include "tests/game/mini_content.h"

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>

namespace game_test {

namespace {

// Row order is pass order; poem_tb also holds a row of another t_no, sckp_tb a grade 2 title
// without poems_tb row and a grade 3 poem, so the filters show.
constexpr const char* kSchemaAndRows = R"sql(
create table poem_tb (title text, author text, t_no integer, content text, content_more text,
                      explain text, explain_more text, review text);
insert into poem_tb values
  ('静夜思', '李白', 1, '床前明月光，|疑是地上霜。', 'cm1', 'ex1', 'em1', 'rv1'),
  ('别处', '某人', 2, '不该出现。', '', '', '', ''),
  ('春晓', '孟浩然', 1, '春眠不觉晓，|处处闻啼鸟。', 'cm2', 'ex2', NULL, 'rv2');
create table sckp_tb (title text, book_index integer, content text, explain text);
insert into sckp_tb values
  ('登鹳雀楼', 1, '白日依山尽，|黄河入海流。', 'ex3'),
  ('无名篇', 1, '无此诗。', ''),
  ('相思', 1, '红豆生南国，|春来发几枝。', 'ex4'),
  ('江雪', 2, '千山鸟飞绝，|万径人踪灭。', 'ex5');
create table poems_tb (title text, author text, content_more text, explain_more text,
                       review text);
insert into poems_tb values
  ('登鹳雀楼', '王之涣', 'cm3', 'em3', 'rv3'),
  ('相思', '王维', 'cm4', 'em4', 'rv4'),
  ('江雪', '柳宗元', 'cm5', 'em5', 'rv5');
create table question_tb (question text, option text, answer text, review text, t_no integer);
insert into question_tb values
  ('床前明月光的下一句？', '疑是地上霜|低头思故乡|举头望明月', '1', 'q1', 1),
  ('春晓的作者？', '李白|孟浩然|王维', '2', 'q2', 1);
create table ggxs_tb (title text, author text, question text, answer text, content_more text,
                      explain text, explain_more text, review text);
insert into ggxs_tb values
  ('静夜思', '李白', '床前明月光', '疑是地上霜', 'c', 'e', 'em', 'r');
)sql";

// The header's kFinishedText and kProgressText repeat these two values, wide spaces included, so
// change them together.
constexpr const char* kStrings = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>zd</key><string>已完成　　首</string>
  <key>wcd</key><string>进度：</string>
</dict>
</plist>
)";

void exec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open db");
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    // SQLite leaves message null on success, and a std::string must not be built from null. The
    // copy is taken before sqlite3_free releases the text.
    const std::string error = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    if (rc != SQLITE_OK) throw std::runtime_error("fixture sql failed: " + error);
}

}  // namespace

// dir_ is read from temp_, so temp_ must stay declared first in the class.
MiniContent::MiniContent() : dir_(temp_.path().string()) {
    exec(file("mesk"), kSchemaAndRows);
    write("strData.xml", kStrings);
}

// Takes a file or a whole folder; a name that does not exist is no error.
void MiniContent::remove(const std::string& name) const {
    std::filesystem::remove_all(temp_.path() / name);
}

void MiniContent::execOnDatabase(const std::string& sql) const {
    exec(file("mesk"), sql);
}

}  // namespace game_test

#include <gtest/gtest.h>

#include "update/VersionFile.h"

namespace wattlark {
namespace {

constexpr const char* kDownload = "https://maker.example/wattlark-2.1.exe";
constexpr const char* kNotes = "http://maker.example/notes.txt";

TEST(VersionFileTest, ReadsTheLines) {
  const ReleaseInfo whole{"2.1", "27 August 2010", kDownload, kNotes};
  const std::string lines = std::string("2.1\r\n27 August 2010\r\n") + kDownload + "\r\n" + kNotes;
  EXPECT_EQ(ReadVersionFile(lines), whole);
  EXPECT_EQ(ReadVersionFile(lines + "\r\nmore\r\n"), whole);
  EXPECT_EQ(ReadVersionFile("\xEF\xBB\xBF" + lines), whole);
  EXPECT_EQ(ReadVersionFile(std::string("  2.1 \n 27 August 2010\n ") + kDownload + " \n" + kNotes),
            whole);
  ReleaseInfo noNotes = whole;
  noNotes.notesAddress.clear();
  const std::string three = std::string("2.1\r\n27 August 2010\r\n") + kDownload;
  EXPECT_EQ(ReadVersionFile(three), noNotes);
  for (const char* notes : {"", "file:///etc/passwd", "ftp://maker.example/n", "notes.txt",
                            "http://user:word@maker.example/", "http:// /"}) {
    EXPECT_EQ(ReadVersionFile(three + "\r\n" + notes), noNotes) << notes;
  }
}

TEST(VersionFileTest, RefusesWhatIsNoReleaseInformation) {
  const std::string download = kDownload;
  const std::string files[] = {
      "",
      "2.1",
      "2.1\r\n27 August 2010",
      "2.1\r27 August 2010\r" + download,
      "Wattlark 2.1\r\n27 August 2010\r\n" + download,
      "\r\n2.1\r\n27 August 2010\r\n" + download,
      "<html><body>\r\n<h1>Not Found</h1>\r\n</body></html>",
      "2.1\r\nNot Found\r\n" + download,
      "2.1\r\n404\r\n" + download,
      "2.1\r\n403\r\n" + download,
      "2.1\r\n27 August 2010\r\n",
      "2.1\r\n27 August 2010\r\nfile:///usr/bin/wattlark",
      "2.1\r\n27 August 2010\r\njavascript:alert(1)//http://maker.example",
      "2.1\r\n27 August 2010\r\nhttp:///wattlark.exe",
      "2.1\r\n27 August 2010\r\nhttps://maker.example/a b",
      std::string("2.1\0\r\n27 August 2010\r\n", 22) + download,
  };
  for (const std::string& file : files) EXPECT_EQ(ReadVersionFile(file), std::nullopt) << file;
}

}  // namespace
}  // namespace wattlark

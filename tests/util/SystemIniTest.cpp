/*
 * Checks the routines that list, find, add and remove device lines in the [386Enh] section of
 * System.Ini. Each test starts from the same text and compares the whole file afterwards, so an
 * edit that disturbs other lines is noticed. Adding and removing can first copy the file under
 * another extension, and nothing is edited if that copy fails. How devices are compared depends on
 * a module-wide switch, which the fixture resets before and after each test.
 */
#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "util/IniModule.h"

namespace {

// Of the four device lines three count: the indented one is not recognised. Two of them name
// MYDEV.386, one with a path and a comment, which the comparison and removal tests rely on.
const std::string kSystemIni =
    "[boot]\r\nshell=progman.exe\r\n"
    "[386Enh]\r\n"
    "device=*vpicd\r\n"
    "DEVICE=C:\\DRIVERS\\MYDEV.386    ;the old one\r\n"
    " device=indented.386\r\n"
    "device=mydev.386\r\n";

class SystemIni : public ::testing::Test {
 protected:
  void SetUp() override {
    env.WriteFile("WINDOWS/System.Ini", kSystemIni);
    SetMatchWholeDeviceEntries(false);
  }
  void TearDown() override { SetMatchWholeDeviceEntries(false); }
  std::string File() { return env.ReadFile("WINDOWS/System.Ini"); }
  TestEnvironment env;
};

TEST_F(SystemIni, ListsTheDeviceLines) {
  std::vector<std::string> devices;
  ASSERT_EQ(GetSystemDevices(env.Drives(), devices), 3);
  // Entries come back in file order and upper case, without the comment or the blanks before it.
  EXPECT_EQ(devices, (std::vector<std::string>{"*VPICD", "C:\\DRIVERS\\MYDEV.386", "MYDEV.386"}));
}

TEST_F(SystemIni, DevicesCompareByFileNameUnlessWholeEntriesAreAsked) {
  EXPECT_TRUE(SystemDeviceExists(env.Drives(), "mydev.386"));
  EXPECT_TRUE(SystemDeviceExists(env.Drives(), "*VPICD"));
  // Only the file name counts by default, so a path that appears nowhere in the file still
  // matches.
  EXPECT_TRUE(SystemDeviceExists(env.Drives(), "d:\\elsewhere\\MyDev.386"));
  EXPECT_FALSE(SystemDeviceExists(env.Drives(), "indented.386"));
  EXPECT_FALSE(SystemDeviceExists(env.Drives(), "vpicd"));
  SetMatchWholeDeviceEntries(true);
  EXPECT_TRUE(SystemDeviceExists(env.Drives(), "c:\\drivers\\mydev.386"));
  EXPECT_FALSE(SystemDeviceExists(env.Drives(), "d:\\elsewhere\\MyDev.386"));
}

TEST_F(SystemIni, AddInsertsOneLineAfterTheSectionAndBacksUpFirst) {
  EXPECT_TRUE(AddSystemDevice(env.Drives(), "new.386  ", "added by Quire", "BAK"));
  EXPECT_EQ(env.ReadFile("WINDOWS/System.BAK"), kSystemIni);
  std::string expected = kSystemIni;
  // The first device line directly follows the header, so this position is the top of the section.
  // The trailing blanks of the name are dropped, and four blanks separate it from the comment.
  expected.insert(expected.find("device=*vpicd"), "device=new.386    ;added by Quire\r\n");
  EXPECT_EQ(File(), expected);
  EXPECT_TRUE(AddSystemDevice(env.Drives(), "new.386", "  ", ""));  // no comment, no backup; no duplicate check
  EXPECT_NE(File().find("[386Enh]\r\ndevice=new.386\r\ndevice=new.386    ;"), std::string::npos);
}

TEST_F(SystemIni, AddWithoutTheSectionChangesNothingAndSaysSo) {
  env.WriteFile("WINDOWS/System.Ini", "[boot]\r\nshell=progman.exe");
  EXPECT_FALSE(AddSystemDevice(env.Drives(), "new.386", "", ""));
  // The last line gains the line break it lacked, even though no device was added.
  EXPECT_EQ(File(), "[boot]\r\nshell=progman.exe\r\n");
}

TEST_F(SystemIni, RemoveDropsTheFirstMatchingLine) {
  // The result tells whether the device is gone afterwards, not whether a line was removed. Here
  // the line with the path goes, but device=mydev.386 remains and makes it false until the second
  // call.
  EXPECT_FALSE(RemoveSystemDevice(env.Drives(), "MYDEV.386", "OLD"));  // a second line still lists it
  EXPECT_EQ(env.ReadFile("WINDOWS/System.OLD"), kSystemIni);
  std::string expected = kSystemIni;
  expected.erase(expected.find("DEVICE=C:"), std::string("DEVICE=C:\\DRIVERS\\MYDEV.386    ;the old one\r\n").size());
  EXPECT_EQ(File(), expected);
  EXPECT_TRUE(RemoveSystemDevice(env.Drives(), "mydev.386", ""));
  EXPECT_FALSE(SystemDeviceExists(env.Drives(), "mydev.386"));
}

TEST_F(SystemIni, RemovingAnAbsentDeviceTouchesNothing) {
  // Nothing lists the device, so the wanted state already holds and this is a success.
  EXPECT_TRUE(RemoveSystemDevice(env.Drives(), "absent.386", ""));
  EXPECT_EQ(File(), kSystemIni);
}

TEST_F(SystemIni, AFailedBackupChangesNothing) {
  env.MakeDir("WINDOWS/System.BAK");  // a directory where the copy should go
  EXPECT_FALSE(AddSystemDevice(env.Drives(), "new.386", "", "BAK"));
  EXPECT_FALSE(RemoveSystemDevice(env.Drives(), "mydev.386", "BAK"));
  EXPECT_EQ(File(), kSystemIni);
}

TEST_F(SystemIni, AMissingFileIsNoDevice) {
  env.WriteFile("WINDOWS/System.Ini", "");
  std::remove(env.Host("WINDOWS/System.Ini").c_str());
  std::vector<std::string> devices{"stale"};
  EXPECT_EQ(GetSystemDevices(env.Drives(), devices), 0);
  EXPECT_TRUE(devices.empty());
  EXPECT_FALSE(AddSystemDevice(env.Drives(), "new.386", "", ""));
  // Adding does not create a missing System.Ini, unlike the private put routines with their files.
  EXPECT_FALSE(env.Exists("WINDOWS/System.Ini"));
}

}  // namespace

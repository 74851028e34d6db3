// Damaged and random "Setup.VX2" and keyboard files: reading them either
// succeeds with settings inside their limits or ends through a run-time
// error, and the settings file never loses what it held.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "course_data/char_table.h"
#include "course_data/configuration.h"
#include "course_data/keyboard_file.h"
#include "platform/errors.h"
#include "platform/video.h"
#include "screen_kit/colours.h"
#include "tests/robustness/random_input.h"
#include "tests/support/temp_dir.h"

namespace {

using course_data::Configuration;
using course_data::KeyboardDefinition;

const std::string& ShippedKeyboard() {
  static const std::string bytes = FileContent(std::filesystem::path(VX_SOURCE_DIR) / "data" / "standardní");
  return bytes;
}

std::string SetupText(const std::string& keyboardName) {
  std::string text;
  const auto& lines = course_data::DefaultSetupLines();
  for (size_t i = 0; i < lines.size(); ++i) text += (i == 5 ? keyboardName : lines[i]) + "\r\n";
  return text;
}

// The text the readers see: everything before the first code 26.
std::string TextPart(const std::string& bytes) { return bytes.substr(0, bytes.find('\x1a')); }

struct Outcome {
  bool read = false;  // both readers returned
  int runError = 0;
  bool exited = false;
  std::string other;  // anything else that escaped
};

template <typename F>
Outcome Attempt(F&& f) {
  Outcome o;
  try {
    f();
    o.read = true;
  } catch (const platform::RunError& e) {
    o.runError = e.code();
  } catch (const platform::ProgramExit&) {
    o.exited = true;
  } catch (const std::exception& e) {
    o.other = e.what();
  } catch (...) {
    o.other = "an exception of another kind";
  }
  return o;
}

void ExpectSettingsInLimits(const Configuration& c) {
  ASSERT_FALSE(c.textDir.empty());
  EXPECT_EQ(c.textDir.back(), '\\');
  EXPECT_LE(c.textDir.size(), course_data::kTextDirMax);
  EXPECT_FALSE(c.joinLines && c.hybridLineEnd);
  EXPECT_GE(c.maxErrorEnd, 0.2);
  EXPECT_LE(c.maxErrorEnd, c.maxErrorStart);
  EXPECT_LE(c.maxErrorStart, 1.5);
  EXPECT_GE(c.minSpeedStart, 40);
  EXPECT_LE(c.minSpeedStart, c.minSpeedEnd);
  EXPECT_LE(c.minSpeedEnd, 700);
  EXPECT_GE(c.maxVariationEnd, 20);
  EXPECT_LE(c.maxVariationEnd, c.maxVariationStart);
  EXPECT_LE(c.maxVariationStart, 100);
}

void ExpectKeyboardInLimits(const KeyboardDefinition& k) {
  ASSERT_LE(k.keyboardPictureLines, course_data::kPictureMaxLines);
  for (int i = 0; i < k.keyboardPictureLines; ++i)
    EXPECT_LE(k.keyboardPicture[static_cast<size_t>(i)].size(), static_cast<size_t>(course_data::kPictureMaxWidth));
  for (int i = k.keyboardPictureLines; i < course_data::kPictureMaxLines; ++i)
    EXPECT_TRUE(k.keyboardPicture[static_cast<size_t>(i)].empty()) << "picture line " << i + 1;
  // Every record lands under its own code; codes below 32 are never taken.
  for (int code = 0; code < 256; ++code) {
    const course_data::CharInfo& entry = k.charTable[static_cast<size_t>(code)];
    if (code < 32) {
      EXPECT_EQ(entry.code, 0) << "code " << code;
    } else if (entry.code != 0) {
      EXPECT_EQ(entry.code, code);
    }
  }
}

class ConfigurationRandom : public TempDirTest {
 protected:
  // A settings text: the defaults damaged a little, or noise.
  static std::string RandomSetup(RandomInput& r, const std::string& keyboardName) {
    const int kind = r.Int(0, 9);
    if (kind == 0) return r.Bytes(static_cast<size_t>(r.Int(0, 300)));
    if (kind == 1) return r.TextBytes(static_cast<size_t>(r.Int(0, 600)));
    return r.Mutate(SetupText(keyboardName), r.Int(1, 6));
  }
  static std::string RandomKeyboard(RandomInput& r) {
    const int kind = r.Int(0, 9);
    if (kind == 0) return r.TextBytes(static_cast<size_t>(r.Int(0, 2000)));
    if (kind == 1) return ShippedKeyboard().substr(0, static_cast<size_t>(r.Int(0, static_cast<int>(ShippedKeyboard().size()))));
    return r.Mutate(ShippedKeyboard(), r.Int(1, 12));
  }
};

TEST_F(ConfigurationRandom, SettingsAndKeyboardFilesOfAnyContent) {
  ASSERT_FALSE(ShippedKeyboard().empty());
  int read = 0, refused = 0;
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    RandomInput r(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    for (const char* name : {"Setup.VX2", "DATA/Setup.VX2", "DATA/klav", "klav", "staje.vx2"})
      std::filesystem::remove(name);
    MakeDir("DATA");

    const bool inData = r.Chance(30);
    const std::string dataDir = inData || r.Chance(30) ? ".\\DATA\\" : ".\\";
    const std::string setupHost = inData && dataDir != ".\\" ? "DATA/Setup.VX2" : "Setup.VX2";
    const std::string setup = RandomSetup(r, r.Chance(80) ? "klav" : "KLAV   ");
    WriteRaw(setupHost, setup);
    const std::string keyboard = RandomKeyboard(r);
    const std::string keyboardHost = r.Chance(50) ? "klav" : "DATA/klav";
    WriteRaw(keyboardHost, keyboard);
    if (r.Chance(20)) WriteRaw("staje.vx2", r.Chance(50) ? "DATA x\r\n" : r.TextBytes(static_cast<size_t>(r.Int(0, 40))));

    Configuration config;
    KeyboardDefinition keys;
    bool settingsRead = false;
    const Outcome o = Attempt([&] {
      course_data::ReadConfiguration(config, dataDir);
      settingsRead = true;
      ASSERT_TRUE(config.setupFile && config.setupFile->IsOpen());
      course_data::ReadKeyboard(*config.setupFile, dataDir, keys);
      EXPECT_FALSE(config.setupFile->IsOpen());
    });
    config.setupFile.reset();

    ASSERT_EQ(o.other, "");
    EXPECT_FALSE(o.exited) << "the readers have no reason to end the program";
    EXPECT_EQ(FileContent(keyboardHost), keyboard) << "the keyboard file was changed";
    // Completing a short file only adds to it.
    const std::string now = FileContent(setupHost);
    EXPECT_EQ(now.substr(0, TextPart(setup).size()), TextPart(setup));
    if (o.read) {
      ++read;
      ExpectSettingsInLimits(config);
      ExpectKeyboardInLimits(keys);
    } else {
      ++refused;
      EXPECT_EQ(o.runError, 106) << "only a number that is not one stops the readers";
      if (!settingsRead) {
        EXPECT_EQ(now, setup) << "a refused settings file was changed";
      }
    }
  }
  // Both ways out were taken, so the inputs reached the number readers.
  EXPECT_GT(read, 40);
  EXPECT_GT(refused, 10);
}

// The keyboard reader alone, as the tools call it, with names of any kind.
TEST_F(ConfigurationRandom, KeyboardFileUnderAnyName) {
  static const std::string kNames[] = {"klav", "KLAV", "klav   ", "DATA\\klav", ".\\klav", "", "   ",
                                       "\\", ".", "..", "DATA", "DATA\\", "k\xA1l", "klav\\x"};
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    RandomInput r(seed * 31);
    SCOPED_TRACE("seed " + std::to_string(seed * 31));
    std::filesystem::remove_all("DATA");
    std::filesystem::remove("klav");
    MakeDir("DATA");
    const std::string keyboard = RandomKeyboard(r);
    WriteRaw(r.Chance(50) ? "klav" : "DATA/klav", keyboard);
    const std::string name = r.Chance(85) ? r.Pick(kNames) : r.Bytes(static_cast<size_t>(r.Int(1, 12)));
    const std::string dataDir = r.Chance(50) ? ".\\DATA\\" : ".\\";

    KeyboardDefinition keys;
    keys.keyboardPictureLines = 7;  // left over from before: must go
    const Outcome o = Attempt([&] { course_data::LoadKeyboardFile(dataDir, name, keys); });
    ASSERT_EQ(o.other, "");
    EXPECT_FALSE(o.exited);
    if (o.read) {
      ExpectKeyboardInLimits(keys);
    } else {
      EXPECT_EQ(o.runError, 106);
    }
  }
}

}  // namespace

// The programs' command-line mistakes and usage in the user's language:
// Korean by default and for ko*, English for en* or the setting "en".

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/ProbeProcess.h"
#include "testsupport/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Case {
    const char* program;
    std::vector<std::string> args;
    std::string korean;  // the first line printed
    std::string english;
};

// The first line the program prints (standard output and error together).
std::string FirstLine(const vt::test::TestEnvironment& env, const Case& c) {
    const fs::path output = env.Root() / "output.txt";
    const auto probe = vt::test::StartProbe(vt::test::BinaryFolder() / c.program, c.args, output);
    EXPECT_EQ(probe.spawnError, 0);
    const auto exit = vt::test::WaitProbe(probe, 30s);
    EXPECT_FALSE(exit.hung);
    const std::string text = vt::test::ReadText(output);
    return text.substr(0, text.find('\n'));
}

TEST(CommandLineLanguageTest, UsageAndMistakesFollowTheLanguage) {
    const std::string longNumber(49, '1');
    vt::test::TestEnvironment env;
    const fs::path conf = env.ConfigHome() / "Korvane" / "Vantelo.conf";
    fs::create_directories(conf.parent_path());
    // A mail password file others may read, refused before any server is asked.
    const std::string open = (env.Root() / "mail.pw").string();
    std::ofstream(open) << "s3cret\n";
    fs::permissions(open, fs::perms(0644));
    // Not a WAV file, and a plain file where a backup folder would go.
    const std::string notWav = (env.Root() / "text.wav").string();
    std::ofstream(notWav) << "not a recording";
    // Long enough for a WAV header, but not one.
    const std::string notRiff = (env.Root() / "words.wav").string();
    std::ofstream(notRiff) << std::string(60, 'w');
    const std::string plain = (env.Root() / "plain").string();
    std::ofstream(plain) << "x";
    const std::string longName(256, 'x');
    const std::vector<Case> cases = {
        {"vantelo",
         {"--bogus"},
         "사용법: vantelo [--headless] | tel:번호 | callto:번호 | --dial 번호 | --hangup",
         "usage: vantelo [--headless] | tel:NUMBER | callto:NUMBER | --dial NUMBER | --hangup"},
        {"vantelo",
         {"--dial", longNumber},
         "vantelo: 번호가 48자보다 깁니다",
         "vantelo: the number is longer than 48 characters"},
        {"vantelo",
         {"callto:nobody"},
         "vantelo: 링크에 전화번호가 없습니다: callto:nobody",
         "vantelo: the link holds no telephone number: callto:nobody"},
        {"vanplay",
         {"--to-mp3"},
         "vanplay: --to-mp3에는 파일이 하나 이상 필요합니다",
         "vanplay: --to-mp3 needs at least one file"},
        {"vanplay",
         {"--to-mp3", "gone.vrc"},
         "vanplay: gone.vrc: 그런 파일이 없습니다",
         "vanplay: gone.vrc: no such file"},
        {"vanplay", {"--help"}, "사용법: vanplay [파일]", "usage: vanplay [FILE]"},
        {"vanconv",
         {"--export"},
         "vanconv: --export에는 파일이 필요합니다",
         "vanconv: --export needs a file"},
        {"vanconv",
         {"--import", "a.xlsx", "--map", "Nose=2"},
         "vanconv: --map: 알 수 없는 필드 \"Nose\"",
         "vanconv: --map: unknown field \"Nose\""},
        {"vanconv",
         {"--rows", "2-9"},
         "vanconv: --sheet, --rows, --map, --replace는 --import와 함께 씁니다",
         "vanconv: --sheet, --rows, --map and --replace go with --import"},
        {"tyctl",
         {"dance"},
         "tyctl: 알 수 없는 명령 'dance' (tyctl help가 명령을 보여 줍니다)",
         "tyctl: unknown command 'dance' (tyctl help lists them)"},
        {"tyctl", {"help"}, "사용법: tyctl 명령 [인수]", "usage: tyctl COMMAND [ARGS]"},
        // A command's own error: no adapter in the private folders.
        {"tyctl", {"hookoff"}, "tyctl: 어댑터가 없습니다", "tyctl: no adapter found"},
        {"tyctl", {"send"}, "tyctl: 사용법: tyctl send DIGITS", "tyctl: usage: tyctl send DIGITS"},
        {"vtdb",
         {"mail-test"},
         "vtdb: mail-test: password 단계 실패: 비밀번호 파일 " + open +
             "을(를) 다른 사람이 읽을 수 있습니다 (모드 0644): chmod 600 " + open +
             "을(를) 실행하십시오",
         "vtdb: mail-test: password failed: the password file " + open +
             " may be read by others (mode 0644): run chmod 600 " + open},
        // The phone's own refusals and the database's, through vtdb.
        {"vtdb", {"block", "add", ""}, "vtdb: 패턴이 비어 있습니다", "vtdb: the pattern is empty"},
        {"vtdb",
         {"block", "add", "02-1"},
         "vtdb: 패턴에는 숫자, * 와 ? 만 쓸 수 있습니다 (또는 withheld, unknown): 02-1",
         "vtdb: the pattern may hold only digits, * and ? (or be withheld or unknown): 02-1"},
        {"vtdb",
         {"block", "remove", "999"},
         "vtdb: 999에 대한 규칙이 없습니다",
         "vtdb: no rule for 999"},
        {"vtdb",
         {"messages", "--heard", "99"},
         "vtdb: 메시지 99이(가) 없습니다",
         "vtdb: no message 99"},
        {"vtdb",
         {"add-contact", "Name=" + longName},
         "vtdb: 잘못된 값: 필드 Name은(는) 최대 255자입니다",
         "vtdb: invalid value: field Name takes at most 255 characters"},
        {"vtdb",
         {"backup", plain},
         "vtdb: 백업이 완전하지 않습니다: " + plain + "은(는) 폴더가 아닙니다",
         "vtdb: the backup is incomplete: " + plain + " is not a folder"},
        // vtdb made the book above; vanconv finds it unregistered and says so.
        {"vanconv",
         {"--export", (env.Root() / "book.csv").string()},
         "vanconv: Vantelo가 아직 스스로 등록하지 않았습니다(AppPaths.conf에 Path 없음); 기본 "
         "폴더 " +
             env.AppHome().string() + "의 연락처를 씁니다",
         "vanconv: Vantelo has not registered itself yet (no Path in AppPaths.conf); using the "
         "contact book in its default folder " +
             env.AppHome().string()},
        {"vanplay",
         {"--to-mp3", notWav},
         "vanplay: " + notWav + ": 8비트 또는 16비트 PCM이나 mu-law 소리의 WAV 파일이 아닙니다",
         "vanplay: " + notWav + ": not a WAV file of 8-bit or 16-bit PCM or mu-law sound"},
        {"tyctl",
         {"repair", notWav},
         "tyctl: " + notWav + ": 44바이트 머리말이 있는 WAV 파일이 아닙니다",
         "tyctl: " + notWav + ": not a WAV file with a 44-byte header"},
        {"tyctl",
         {"repair", notRiff},
         "tyctl: " + notRiff +
             ": 44바이트 머리말이 있는 WAV 파일이 아닙니다: RIFF WAVE 파일이 아닙니다",
         "tyctl: " + notRiff + ": not a WAV file with a 44-byte header: not a RIFF WAVE file"},
        {"vanconv",
         {"--%1"},
         "vanconv: 예상하지 못한 인수 \"--%1\"",
         "vanconv: unexpected argument \"--%1\""},
    };
    struct World {
        const char* lang;
        const char* setting;  // nullptr: no Language key
        bool english;
    };
    const World worlds[] = {{"ko_KR.UTF-8", nullptr, false},
                            {"en_US.UTF-8", nullptr, true},
                            {"en_US.UTF-8", "ko", false},
                            {"C.UTF-8", "en", true}};
    for (const World& w : worlds) {
        env.SetLocale(w.lang);
        std::ofstream(conf) << "[VanteloSetting]\n"
                            << (w.setting ? std::string("Language=") + w.setting + "\n" : "")
                            << "[Mail]\nServer=smtp://127.0.0.1:25\nFrom=desk@example.org\n"
                            << "To=boss@example.org\nUser=desk\nPasswordFile=" << open << "\n";
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(w.lang) + " " + (w.setting ? w.setting : "-") + " " +
                         c.program + " " + c.args[0]);
            EXPECT_EQ(FirstLine(env, c), w.english ? c.english : c.korean);
        }
    }
}

}  // namespace

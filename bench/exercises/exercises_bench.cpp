// Building the exercise index and loading the last lesson, against a plain
// read of the same exercise file (the floor any reader has to pay).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "course_data/exercises.h"
#include "platform/headless/headless.h"
#include "shell/exercise_progress.h"

namespace {

// A course of 236 lessons of linesPerLesson lines of 67 characters.
std::string MakeCourse(int linesPerLesson) {
  std::string text;
  std::string line(67, 'x');
  for (int k = 1; k <= 236; ++k) {
    text += "--- Lekce " + std::to_string(k) + "\r\n";
    for (int j = 0; j < linesPerLesson; ++j) {
      line[j % 67] = static_cast<char>('a' + (k + j) % 26);
      text += line + "\r\n";
    }
  }
  return text + "--- end\r\n";
}

// One directory per course size, made once and left as the current one.
class CourseDir {
 public:
  explicit CourseDir(int linesPerLesson) : linesPerLesson_(linesPerLesson) {
    char pattern[] = "/tmp/exercisesbenchXXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    dir_ = pattern;
    const std::string course = MakeCourse(linesPerLesson);
    size_ = course.size();
    std::ofstream(dir_ / "Cviceni.VX2", std::ios::binary) << course;
  }
  ~CourseDir() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  void Enter() const { std::filesystem::current_path(dir_); }
  size_t Size() const { return size_; }
  int LinesPerLesson() const { return linesPerLesson_; }

 private:
  std::filesystem::path dir_;
  size_t size_ = 0;
  int linesPerLesson_;
};

// 236 lessons of 25 lines are about 400 KB; of 250 lines about 4 MB; of
// no lines 3 KB, which shows what the files cost apart from their size.
const CourseDir& Course(int64_t kilobytes) {
  static const CourseDir tiny(0), small(25), large(250);
  return kilobytes < 100 ? tiny : kilobytes < 1000 ? small : large;
}

void BM_PlainRead(benchmark::State& state) {
  const CourseDir& course = Course(state.range(0));
  course.Enter();
  std::vector<char> buffer(1 << 16);
  for (auto _ : state) {
    const int fd = open("Cviceni.VX2", O_RDONLY);
    size_t total = 0;
    ssize_t n;
    while ((n = read(fd, buffer.data(), buffer.size())) > 0) total += static_cast<size_t>(n);
    close(fd);
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * course.Size()));
}

void BM_BuildIndex(benchmark::State& state) {
  const CourseDir& course = Course(state.range(0));
  course.Enter();
  platform::HeadlessPlatform p;
  shell::ExerciseProgressScreen progress(p);  // the bar is drawn, as in the course
  course_data::ExerciseLibrary library;
  for (auto _ : state) {
    // Building starts from a missing index; taking the old one away is not
    // part of the build.
    state.PauseTiming();
    std::filesystem::remove("Cvic_idx.VX2");
    state.ResumeTiming();
    course_data::LoadExerciseIndex(progress, library, ".\\");
    if (library.lessonCount != 236) state.SkipWithError("wrong lesson count");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * course.Size()));
}

void BM_LoadLastLesson(benchmark::State& state) {
  const CourseDir& course = Course(state.range(0));
  course.Enter();
  platform::HeadlessPlatform p;
  shell::ExerciseProgressScreen progress(p);
  course_data::ExerciseLibrary library;
  std::filesystem::remove("Cvic_idx.VX2");
  course_data::LoadExerciseIndex(progress, library, ".\\");
  std::array<uint8_t, course_data::LessonLines::kBytes> block{};
  course_data::LessonState lesson;
  const course_data::OwnLessonFiles own;
  for (auto _ : state) {
    lesson.lessonNo = 236;
    course_data::LoadLessonText(progress, library, 'O', lesson, course_data::LessonLines(block.data()), own);
    if (lesson.lastLine != course.LinesPerLesson()) state.SkipWithError("wrong lesson");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * course.Size()));
}

}  // namespace

BENCHMARK(BM_PlainRead)->Arg(3)->Arg(400)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildIndex)->Arg(3)->Arg(400)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadLastLesson)->Arg(3)->Arg(400)->Arg(4000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

// Implementation detail of RunHeadless (a template, so it lives here).
#include <new>

#include "platform/errors.h"

namespace platform {

template <typename Program>
HeadlessRun RunHeadless(HeadlessPlatform& p, Program&& program) {
  HeadlessRun run;
  try {
    run.exitCode = program(p);
  } catch (const ProgramExit& e) {
    run.exitCode = e.exitCode;
    run.exitReason = e.reason;
  } catch (const RunError& e) {
    run.exitCode = e.code();
    run.runErrorReport = e.Report();
  } catch (const std::bad_alloc&) {
    const RunError e = OutOfMemoryError();
    run.exitCode = e.code();
    run.runErrorReport = e.Report();
  } catch (const ScriptExhausted&) {
    run.scriptExhausted = true;
  }
  p.NoSound();
  return run;
}

}  // namespace platform

#ifndef halvaneThreadCpuTimer_h
#define halvaneThreadCpuTimer_h

#include <ctime>

/// Measures the processor time the calling thread has used, not the time on the wall clock.
/// Tests that bound the cost of an operation use it so that a machine busy with other work
/// (a parallel build, other tests) does not make them fail.
class halvaneThreadCpuTimer
{
public:
  halvaneThreadCpuTimer() { this->restart(); }

  void restart() { this->Start = now(); }

  /// Milliseconds of processor time since construction or the last restart.
  double elapsedMilliseconds() const { return (now() - this->Start) * 1e3; }

private:
  static double now()
  {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return time.tv_sec + time.tv_nsec * 1e-9;
  }

  double Start = 0.0;
};

/// Whether time bounds mean anything in this build. Sanitizers slow everything down several
/// times, so a sanitizer build checks what a test computes but not how long it took.
constexpr bool halvaneTimeBoundsApply()
{
#if defined(__SANITIZE_ADDRESS__)
  return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
  return false;
#else
  return true;
#endif
#else
  return true;
#endif
}

#endif

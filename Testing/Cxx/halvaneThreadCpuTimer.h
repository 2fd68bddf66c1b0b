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

#endif

// An attempt's measures as the verdict and the record see them, in one line.
#pragma once
#include <cstdint>

#include "course_data/attempt_stats.h"

inline course_data::AttemptMeasures Measures(double errorPct, uint16_t speed, double variation) {
  course_data::AttemptMeasures m;
  m.errorPct = errorPct;
  m.speed = speed;
  m.variation = variation;
  return m;
}

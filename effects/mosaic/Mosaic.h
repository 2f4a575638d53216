#pragma once

#include <vector>

namespace zolvik {
class EffectRun;
}

// Bodies of the mosaic and random-layout effects.
namespace zolvik::effects {

// DoublePhoto.cpp
void Vertdop_Click(EffectRun& r);
void Orizdop_Click(EffectRun& r);
// Multifoto.cpp
void Multifoto_Click(EffectRun& r);
// MultiStep.cpp
void Orizstep_Click(EffectRun& r);
void Vertstep_Click(EffectRun& r);
void MultiFotoStep(EffectRun& r);
// Mixes.cpp
void MixVert(EffectRun& r);
void MixOriz(EffectRun& r);
void MixMultif(EffectRun& r);
// RandomLayouts.cpp
void MiniRnd_Click(EffectRun& r);
void MulStepRnd_Click(EffectRun& r);

// The pure computations behind the bodies, so that they can be checked with
// chosen sizes and draws.

// Even-size step of the double photos and Multifoto: an odd ImgHeight, then
// an odd ImgWidth, loses one. The canvas keeps its size.
void makeEvenSize(EffectRun& r);

// Multi step: the source index read by every iteration of a pass over n rows
// (or columns) whose step grows every Int(n / divisor) iterations, restarts
// at 0 with a shrinking step once it runs past n - 1, and ends when the step
// has taken the index below 0. Iteration t writes target min(t, n), so the
// targets 0 .. n - 1 receive entries 0 .. n - 1 and target n the last one.
// Empty when the period is 0 (n too small: the pass would never end).
std::vector<int> multiStepSources(int n, double divisor);
inline constexpr double kRowDivisor = 5.8;     // K = Int(H / 5.8)
inline constexpr double kColumnDivisor = 5.9;  // K' = Int(W / 5.9)

// Mini Foto Rnd: the coordinates 0, step, 2 step, ... up to size - 2 that the
// reduced picture samples along one axis.
std::vector<int> miniRndSamples(int size, int step);
// The corner of one copy along an axis of `size` pixels for the draw r:
// Int(size * r + 40) - 40, in single precision.
int miniRndCorner(int size, float r);

// Deformazione Casuale: the source indices one sampled row (or column)
// takes along an axis of `size` pixels: step 1 for `period` samples, then
// the step grows by one every `period` samples; a step above `largestStep`
// is used for one advance and then falls back to 1. The length is NX (NY).
std::vector<int> deformSamples(int size, int period, int largestStep);
// The sample each painted point of a row (column) reads: u = 0, 0 + f,
// 0 + f + f, ... rounded half to even, for at most `length` points, ending
// after the point at which u passes `count`. An index equal to `count` (the
// unfilled sample) reads count - 1 instead.
std::vector<int> deformReadIndices(int length, double factor, int count);

}  // namespace zolvik::effects

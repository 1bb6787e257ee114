// Per-channel colour quantiser for the reduced colour depths of page
// textures: kind 0 keeps 16 levels per channel (0, 17, ..., 255), kind 1
// 5-6-5 bits with 5-bit alpha, kinds 2 and 3 five bits on every channel.
#pragma once

class TColorReducer
{
public:
  enum TKind
  {
    REDUCE_4BIT = 0,
    REDUCE_565 = 1,
    REDUCE_5BIT = 2,
    REDUCE_5BIT_ALPHA = 3,
  };

  // Kinds other than 0 to 3 reduce like kind 3.
  explicit TColorReducer(int kind);
  virtual ~TColorReducer() = default;

  int GetKind() const { return fKind; }
  // Applies the channel function to R, G, B and A in this order.
  void Reduce(const int in[4], int out[4]) const;

private:
  int Quantize4(int value) const;

  int fKind;
  // Levels of kind 0 by input value.
  int fLevels16[256];
};

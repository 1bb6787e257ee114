// The interface of everything that speaks or shows a displayed text. The
// text tells its owner before it goes away, so that the owner drops its
// pointer to it.
#pragma once

class TGText;

class TTextOwner
{
public:
  virtual ~TTextOwner() = default;

  // The text is going away: the owner forgets it.
  virtual void OnTextRemoved(TGText* text) = 0;
};

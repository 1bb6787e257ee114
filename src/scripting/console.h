// The debug console: a text window over the game that inspects and changes
// the running game. For now the console stays closed: it draws nothing and
// takes no key; it keeps the screen size it was adjusted to.
#pragma once

class TConsole
{
public:
  // Draws the console when it is open.
  void Draw() {}
  // Fits the console to the game's screen size.
  void AdjustToScreenSize(int width, int height)
  {
    fWidth = width;
    fHeight = height;
  }
  // Takes a key; false when the console leaves it to the game.
  bool HandleKey(int unicode, int keyCode, int modifiers)
  {
    (void)unicode;
    (void)keyCode;
    (void)modifiers;
    return false;
  }
  int GetWidth() const { return fWidth; }
  int GetHeight() const { return fHeight; }

private:
  int fWidth = 0;
  int fHeight = 0;
};

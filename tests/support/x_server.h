// An X server of a test's own (Xvfb), on the display number it chooses, so
// that tests running side by side never share a display. Display() is empty
// when the server could not be started; the server ends with the object.
#pragma once

#include <string>
#include <sys/types.h>

class TXServer
{
public:
  explicit TXServer(const std::string& screen = "1280x1024x24");
  ~TXServer();
  TXServer(const TXServer&) = delete;
  TXServer& operator=(const TXServer&) = delete;

  const std::string& Display() const { return fDisplay; }

private:
  pid_t fPid = -1;
  std::string fDisplay;
};

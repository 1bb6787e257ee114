// Starting and ending a test's own X server.
#include "support/x_server.h"

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

TXServer::TXServer(const std::string& screen)
{
  int pipeFds[2];
  if (pipe(pipeFds) != 0)
    return;
  fPid = fork();
  if (fPid == 0)
  {
    close(pipeFds[0]);
    // Xvfb's -displayfd 3 writes the display number it picks, then a newline, to fd 3, which is
    // now the pipe's write end.
    dup2(pipeFds[1], 3);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeFds[1]);
  std::string number;
  char c = 0;
  // If exec fails, the child exits with 127 and the pipe closes, so number stays empty and so does
  // Display().
  while (read(pipeFds[0], &c, 1) == 1 && c != '\n')
    number += c;
  close(pipeFds[0]);
  if (!number.empty())
    fDisplay = ":" + number;
}

TXServer::~TXServer()
{
  if (fPid > 0)
  {
    kill(fPid, SIGTERM);
    waitpid(fPid, nullptr, 0);
  }
}

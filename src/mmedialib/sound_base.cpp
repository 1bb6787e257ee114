/*
 * Keeps the list of sound items under one recursive mutex and runs a fade machine over them. Each
 * item carries a fade state. Fading-out items lose volume and are removed when a fall phase ends.
 * Waiting items are started silent and gain volume. Kept items are left alone. StartFade marks the
 * items and restarts the stopwatch, FadeStep is called repeatedly to scale volumes and to end a
 * phase when its time runs out, and FinishFade ends the fade at once. The mutex is recursive
 * because locked methods call other locked ones, for example Stop calling FindItem and RemoveItem.
 */
#include "mmedialib/sound_base.h"

#include <wx/log.h>

#include <algorithm>

using TLockHolder = std::lock_guard<std::recursive_mutex>;

TSoundBase::~TSoundBase()
{
  TLockHolder hold(fLock);
  fItems.clear();
}

wxString TSoundBase::GetFadeName(int value)
{
  switch (value)
  {
  case eFadeNone:
    return "No Fade";
  case eFadeIn:
    return "Fade In";
  case eFadeOut:
    return "Fade Out";
  case eFadeInAndOut:
    return "Fade InAndOut";
  case eFadeToNew:
    return "Fade To New";
  case eFadeStateKept:
    return "Keep";
  default:
    return wxString();
  }
}

std::vector<TSoundItem*> TSoundBase::GetItems()
{
  TLockHolder hold(fLock);
  std::vector<TSoundItem*> items;
  for (const auto& item : fItems)
    items.push_back(item.get());
  return items;
}

TSoundItem* TSoundBase::FindItem(const wxString& name)
{
  TLockHolder hold(fLock);
  // Compares against the name after StripSoundSuffix and skips finished or stopped items, so a
  // kept item that Stop marked stopped is no longer found by name.
  const wxString stripped = StripSoundSuffix(name);
  for (const auto& item : fItems)
    if (!item->finished && !item->stopped && item->name == stripped)
      return item.get();
  return nullptr;
}

void TSoundBase::RemoveItem(TSoundItem* item)
{
  TLockHolder hold(fLock);
  auto it =
      std::find_if(fItems.begin(), fItems.end(), [item](const auto& owned) { return owned.get() == item; });
  if (it == fItems.end())
    return;
  (*it)->Stop();
  fItems.erase(it);
}

void TSoundBase::RemoveFadedOutItems()
{
  TLockHolder hold(fLock);
  for (auto it = fItems.begin(); it != fItems.end();)
    if ((*it)->fadeState == eFadeStateFadingOut)
    {
      (*it)->Stop();
      it = fItems.erase(it);
    }
    else
      ++it;
}

void TSoundBase::StartPendingItems()
{
  TLockHolder hold(fLock);
  // A waiting sound that an earlier call started already plays on: playing
  // it again would take it back to its beginning.
  for (const auto& item : fItems)
    if (item->fadeState == eFadeStateWaiting && !item->IsPlaying())
    {
      // Started at volume 0 so that FadeStep can raise it from zero.
      item->Silence();
      item->Play();
    }
}

void TSoundBase::ClearFadeStates()
{
  TLockHolder hold(fLock);
  for (const auto& item : fItems)
    if (item->fadeState == eFadeStateWaiting)
    {
      // While muted the item stays silent; SetMuted(false) later applies its volume.
      if (!fMuted)
        item->ApplyVolume();
      item->fadeState = eFadeStateNone;
    }
    else if (item->fadeState == eFadeStateKept)
      item->fadeState = eFadeStateNone;
  // With the kind reset, FadeStep and FinishFade do nothing until the next StartFade.
  fFadeKind = eFadeNone;
}

void TSoundBase::SetMuted(bool muted)
{
  TLockHolder hold(fLock);
  fMuted = muted;
  for (const auto& item : fItems)
    if (muted)
      item->Silence();
    else
      item->ApplyVolume();
}

bool TSoundBase::QueryItem(const wxString& name)
{
  TLockHolder hold(fLock);
  TSoundItem* item = FindItem(name);
  return item != nullptr && item->Query();
}

void TSoundBase::ResumeAll()
{
  TLockHolder hold(fLock);
  for (const auto& item : fItems)
    if (item->paused)
    {
      item->paused = false;
      // A paused item that Stop also marked stopped is unpaused but not restarted.
      if (item->stopped)
        continue;
      if (fMuted)
        item->Silence();
      item->Play();
    }
}

void TSoundBase::PauseAll()
{
  TLockHolder hold(fLock);
  for (const auto& item : fItems)
    if (!item->paused)
    {
      item->paused = true;
      item->Stop();
    }
}

void TSoundBase::StopAll()
{
  TLockHolder hold(fLock);
  for (const auto& item : fItems)
    item->Stop();
  fItems.clear();
}

void TSoundBase::Stop(const wxString& name)
{
  TLockHolder hold(fLock);
  TSoundItem* item = FindItem(name);
  if (item == nullptr)
    return;
  // A kept-loaded item stays in the list, stopped. Any other item is removed.
  if (item->keptLoaded)
  {
    item->Stop();
    item->stopped = true;
  }
  else
    RemoveItem(item);
}

void TSoundBase::SetVolumeAndBalance(const wxString& name, int volume, int balance, int kind)
{
  TLockHolder hold(fLock);
  ApplyItemVolume(FindItem(name), volume, balance, kind);
}

void TSoundBase::SendToItem(const wxString& name, int value)
{
  TLockHolder hold(fLock);
  if (TSoundItem* item = FindItem(name); item != nullptr)
    item->TakeInt(value);
}

bool TSoundBase::IsPlaying(const wxString& name)
{
  TLockHolder hold(fLock);
  TSoundItem* item = FindItem(name);
  return item != nullptr && !item->paused && !item->stopped && item->IsPlaying();
}

bool TSoundBase::HasItem(const wxString& name)
{
  TLockHolder hold(fLock);
  return FindItem(name) != nullptr;
}

void TSoundBase::MarkKept(const wxString& name)
{
  TLockHolder hold(fLock);
  // A sound that waits for the fade stays waiting: kept, nothing would
  // ever start it.
  if (TSoundItem* item = FindItem(name); item != nullptr && item->fadeState != eFadeStateWaiting)
    item->fadeState = eFadeStateKept;
}

void TSoundBase::FadeOut(const wxString& name)
{
  TLockHolder hold(fLock);
  if (TSoundItem* item = FindItem(name); item != nullptr && item->fadeState == eFadeStateNone)
    item->fadeState = eFadeStateFadingOut;
}

void TSoundBase::FinishFade()
{
  TLockHolder hold(fLock);
  // Unlike FadeStep(true), this ends an in-and-out fade completely rather than just its first
  // half.
  if (fFadeKind == eFadeNone)
    return;
  RemoveFadedOutItems();
  if (fFadeKind == eFadeOut || fFadeKind == eFadeInAndOut || fFadeKind == eFadeToNew)
    StartPendingItems();
  ClearFadeStates();
}

void TSoundBase::StartFade(int kind, int duration, bool fadeOutOthers)
{
  TLockHolder hold(fLock);
  // No fade of an unknown kind would ever start the waiting sounds.
  if (kind < eFadeNone || kind > eFadeToNew)
  {
    wxLogWarning("Unknown sound fade kind %d: the sounds change without a fade.", kind);
    kind = eFadeNone;
  }
  fFadeKind = kind;
  // An in-and-out fade gives each half half the duration by integer halving: 2000 gives 1000 per
  // half, and 1001 gives 500.
  fFadeTime = float(kind == eFadeInAndOut ? duration >> 1 : duration);
  if (fadeOutOthers)
    for (const auto& item : fItems)
      if (item->fadeState == eFadeStateNone)
        item->fadeState = eFadeStateFadingOut;
  // Kinds without a fall phase drop the fading-out items immediately.
  if (kind == eFadeNone || kind == eFadeIn)
    RemoveFadedOutItems();
  // Kinds with a rising phase start the waiting items now, and eFadeNone also clears the states,
  // so that fade is over at once. Fade-out and in-and-out start them only after the fall.
  if (kind == eFadeNone || kind == eFadeIn || kind == eFadeToNew)
  {
    StartPendingItems();
    if (kind == eFadeNone)
      ClearFadeStates();
  }
  fFadeStopwatch.Restart();
}

void TSoundBase::FadeStep(bool finishNow)
{
  TLockHolder hold(fLock);
  if (fFadeKind == eFadeNone)
    return;
  const float elapsed = float(fFadeStopwatch.Elapsed());
  // finishNow ends only the current phase. For an in-and-out fade that turns it into a fade in.
  if (elapsed >= fFadeTime || finishNow)
  {
    RemoveFadedOutItems();
    switch (fFadeKind)
    {
    case eFadeInAndOut:
      // The second half fades the waiting sounds in over the same time.
      StartPendingItems();
      fFadeKind = eFadeIn;
      fFadeStopwatch.Restart();
      // The second half now runs as eFadeIn, so its end takes the default branch and clears the
      // states.
      break;
    case eFadeOut:
      StartPendingItems();
      ClearFadeStates();
      break;
    default:
      ClearFadeStates();
      break;
    }
    return;
  }
  // While muted, volumes are left untouched, but the timing above still ends each phase.
  if (fMuted)
    return;
  // part rises from 0 toward 1. At 250 of 1000, fading-out items play at 0.75 of their volume and
  // waiting items at 0.25. Fade-to-new does both at once.
  const float part = elapsed / fFadeTime;
  const bool fallingKind = fFadeKind == eFadeOut || fFadeKind == eFadeInAndOut || fFadeKind == eFadeToNew;
  const bool risingKind = fFadeKind == eFadeIn || fFadeKind == eFadeToNew;
  for (const auto& item : fItems)
    if (item->fadeState == eFadeStateFadingOut && fallingKind)
      item->SetFadeFactor(1.0f - part);
    else if (item->fadeState == eFadeStateWaiting && risingKind)
      item->SetFadeFactor(part);
}

void TSoundBase::Dump(wxArrayString& lines)
{
  TLockHolder hold(fLock);
  if (fItems.empty())
  {
    lines.Add("No Loaded Sounds");
    return;
  }
  if (fFadeKind != eFadeNone)
  {
    lines.Add("Current Sound Fade: " + GetFadeName(fFadeKind));
    lines.Add(wxString());
  }
  lines.Add("Loaded Sounds:");
  auto yesNo = [](bool flag) { return wxString(flag ? "True" : "False"); };
  for (const auto& item : fItems)
  {
    // Finished items remain in the list but are left out of the dump.
    if (item->finished)
      continue;
    lines.Add("Sound File: " + item->name);
    lines.Add(wxString::Format("Volume: %d, Balance: %d", item->GetVolume(), item->GetBalance()));
    // Streamed is printed as the inverse of keptLoaded.
    lines.Add("Paused: " + yesNo(item->paused) + ", Streamed: " + yesNo(!item->keptLoaded) +
              ", Stopped: " + yesNo(item->stopped));
    lines.Add("Sound Fade: " + GetFadeName(item->fadeState));
    lines.Add(wxString());
  }
}

// A project of data version 99 that uses every feature the version upgrade
// changes (renumbered commands with their parameters and links, moved
// fields, fonts, texts with line-break tags, cursors, dialog-part actions,
// single-sprite walk animations and their mirrors, frame events for the last
// sprite position, interfaces that characters own, way points, temporary and
// stray rows, particles), and the same project built by hand the way the
// current version stores it after the upgrade.
#pragma once

class TBrindlemar;

// Fills a container prepared with BeginOldProject(game, 99).
void BuildVersion99Project(TBrindlemar& game);

// Fills an empty container of the current version (type groups of the
// current version) with what the upgrade of the project above gives. Rows
// that the upgrade creates are created the same way (with their tables'
// defaults); object ids may differ.
void BuildUpgradedVersion99Project(TBrindlemar& game);

#pragma once

// Copies the data tree of an orientation-data document into an eigenvalue document and back:
// groups become folders and back, line and plane lists become line and plane sets and back, with
// their names, use flags and values; each list's point layer and each set's render configuration
// exchange visibility, colour, symbol and symbol size. The copies are appended behind whatever
// the target holds; the source is not changed. A partial copy is not rolled back.

class TPlotInfoRichtungsdatenv3;
class TPlotInfoEigenwerte;

// A data-root entry that is no group or list raises Exception
// "Unerwarteter Knotentyp <class> in ConverData/CopyFolder."; what was copied before stays.
// Groups nested deeper than eigenvalue folders may be (an empty group at the deepest level of the
// orientation data) raise ENestingTooDeep before anything is added. The sets keep whole degrees
// (TEVDataNode::AsKept): returns how many values were rounded, for the caller to tell the user.
int ConvertData(const TPlotInfoRichtungsdatenv3& ASource, TPlotInfoEigenwerte& ATarget);
// Entries that are no folder or set are skipped.
void ConvertData(const TPlotInfoEigenwerte& ASource, TPlotInfoRichtungsdatenv3& ATarget);

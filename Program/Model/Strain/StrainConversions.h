#pragma once

// Carry the data of one 2-D strain document into another: traced outlines become fitted ellipses
// (Panozzo to Rf/phi) or markers with a radius (Panozzo to Fry); digitised ellipses become outlines
// (Rf/phi to Panozzo) or markers with a radius (Rf/phi to Fry). Each empties the target, copies
// the photograph and the reference angle into it and fills it; the source stays unchanged. Every
// target recomputes its derived values once, however many items it receives. A Fry target is
// loaded as a file is (LoadNew): its cloud, and what the windows draw of it, are worked out as long
// work from what was read of the source before, and a cancel leaves the target as it was.

class TPlotInfoFry;
class TPlotInfoPanozzo;
class TPlotInfoRfPhi;

// Outlines that cannot be fitted are left out; the shown state of each outline goes to its row.
// Returns true when some fit met eigenvalues that both lie nearer to A than to C (the ellipse was
// still used): the calling window tells the user with a beep.
bool ConvertData(const TPlotInfoPanozzo& AFrom, TPlotInfoRfPhi& ATo);
// Every row becomes a closed outline, shown or not.
void ConvertData(const TPlotInfoRfPhi& AFrom, TPlotInfoPanozzo& ATo);
// Every row becomes a marker at the ellipse's centre with its short half-axis as radius.
void ConvertData(const TPlotInfoRfPhi& AFrom, TPlotInfoFry& ATo);
// Every outline with points becomes a marker at its area centroid, its radius the distance to the
// nearest edge; an outline without points gives no marker.
void ConvertData(const TPlotInfoPanozzo& AFrom, TPlotInfoFry& ATo);

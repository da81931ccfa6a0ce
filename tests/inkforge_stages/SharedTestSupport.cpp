// The alla decoder helpers and the DACS file writer of the codec tests, built
// into this suite as well.
#include "../alla/AllaTestSupport.cpp"
#include "../dacs/DacsWriter.cpp"
#include "../jako/JakoTestPages.cpp"

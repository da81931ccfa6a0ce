// The printer stream readers of the printing tests, the alla decoder helpers,
// jbigkit and the host's test helpers, built into this suite as well.
#include "../alla/AllaTestSupport.cpp"
#include "../host/TestSupport.cpp"
#include "../jbz/JbigKitReference.cpp"
#include "../printing/PrintedPages.cpp"

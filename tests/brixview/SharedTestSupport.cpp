// The alla decoder helpers, jbigkit, the host's test helpers and the printed
// pages' reader, built into this suite as well.
#include "../alla/AllaTestSupport.cpp"
#include "../host/TestSupport.cpp"
#include "../jbz/JbigKitReference.cpp"
#include "../printing/PrintDriver.cpp"
#include "../printing/PrintedPages.cpp"

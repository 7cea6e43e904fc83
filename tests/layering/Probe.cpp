// Built once per case of the layering check: VX_PROBE_HEADER names the header the case tries to reach.
#include VX_PROBE_HEADER

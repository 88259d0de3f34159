:userdoc.
:docprof toc=1234.
:title.Sampler kiv

"""What the reach scripts (conversion-reach.py, codeset-reach.py) share: a
build folder configured with the option that makes the tests note what they
reach, and a test executable run in shards."""
import os, subprocess, sys, concurrent.futures as cf


def configure(root, build, option):
    """Configures build with -D<option>=ON if it has no cache yet; exits when
    its cache has the option off."""
    if not os.path.exists(os.path.join(build, "CMakeCache.txt")):
        subprocess.run(["cmake", "-S", root, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Debug",
                        "-DORNIX_PCH=OFF", "-DORNIX_DEBUG_INFO=OFF", "-DORNIX_OPTIMISED_DEBUG=ON",
                        "-D%s=ON" % option], check=True, stdout=subprocess.DEVNULL)
    if "%s:BOOL=ON" % option not in open(os.path.join(build, "CMakeCache.txt")).read():
        sys.exit("%s is not configured with -D%s=ON" % (build, option))


def run(exe, gtest_filter, shards, env_of=lambda index: {}):
    """Runs exe (in shards at once when shards > 1), each shard with the
    environment env_of(shard) adds; returns the failing shards' last lines."""
    def one(index):
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", **env_of(index))
        if shards > 1:
            env.update(GTEST_TOTAL_SHARDS=str(shards), GTEST_SHARD_INDEX=str(index))
        args = [exe, "--gtest_brief=1"] + (["--gtest_filter=" + gtest_filter] if gtest_filter else [])
        p = subprocess.run(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                           errors="replace")
        return None if p.returncode == 0 else "%s shard %d: %s" % (os.path.basename(exe), index,
                                                                    "\n".join(p.stdout.splitlines()[-15:]))
    with cf.ThreadPoolExecutor(max(1, shards)) as pool:
        return [f for f in pool.map(one, range(max(1, shards))) if f]

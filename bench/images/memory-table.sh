#!/bin/bash
# Measures the memory peak of the helper's still-image conversions and
# prints it beside the kit's estimate (PictureMemoryNeed), one line per
# picture kind, size and output:
#
#     bench/images/memory-table.sh [--build BUILD] [--sizes 12,24,45,111]
#                                  [--outputs jxl,avif,heic,jpeg]
#                                  [--kinds flat,noise,photo] [--estimates]
#
# With --estimates it converts nothing and prints the estimates alone.
#
# The kinds: one colour (PNG), noise in each band (PNG), and photo-like (a
# smooth gradient over the top half, a textured, grainy ground below, JPEG
# at FFmpeg's quality 2). The sizes are megapixels of 4:3 pictures, but
# 111: about the largest picture the helper holds, 10560 x 10560 (a larger
# one, 20000 x 20000, is made 10565 x 10565 while it is read).
#
# The peak of one run is the most the helper and its encoder hold at once,
# counted from above: the helper's largest resident size (GNU time) where
# it encodes itself, and for an outside encoder (cjxl, FFmpeg) that
# encoder's largest resident size plus the helper's largest one until the
# encoder ended (its VmHWM read then); the larger of the two counts.
#
# The estimate comes from the kit's table through the bench program
# PictureMemoryNeedProbe (the code whose need the queue is told).
#
# MEMORY: a run of 111 megapixels to JPEG XL takes over 20 GB. Run the
# largest sizes on an idle machine only; the script skips a run whose
# estimate passes what is available less 5 GB (2 GB for one of at most
# 4 GB), after waiting two minutes for it.
set -euo pipefail

build=build
sizes=12,24,45
outputs=jxl,avif,heic,jpeg
kinds=flat,noise,photo
estimates_only=
while [ $# -gt 0 ]; do
    case "$1" in
    --build) build=$2; shift 2 ;;
    --sizes) sizes=$2; shift 2 ;;
    --outputs) outputs=$2; shift 2 ;;
    --kinds) kinds=$2; shift 2 ;;
    --estimates) estimates_only=1; shift ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
done
helper=$(realpath "$build/libexec/TalvoTools")
probe=$(realpath "$build/bin/PictureMemoryNeedProbe")
[ -x "$helper" ] || { echo "no helper at $helper" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/log"

# Encoder wrappers: each writes "<its peak KB> <helper's peak KB>".
for tool in cjxl ffmpeg; do
    cat >"$work/bin/$tool" <<EOF
#!/bin/bash
parent=\$PPID
/usr/bin/time -f %M -o "$work/log/$tool.peak" $(command -v $tool) "\$@"
status=\$?
helper=\$(awk '/^VmHWM:/ {print \$2}' /proc/\$parent/status)
echo "\$(tail -1 "$work/log/$tool.peak") \$helper" >>"$work/log/encoders"
exit \$status
EOF
    chmod +x "$work/bin/$tool"
done

dimensions() { # megapixels -> "W H"
    case "$1" in
    111) echo "10560 10560" ;;
    *) python3 -c "import math; p=$1*1e6; w=int(math.sqrt(p*4/3))//8*8; print(w, int(p/w)//8*8)" ;;
    esac
}

make_picture() { # kind W H -> path
    local kind=$1 w=$2 h=$3 half=$(($3 / 2))
    case "$kind" in
    flat)
        ffmpeg -nostdin -v error -y -f lavfi -i "color=c=0x3a7bd5:s=${w}x${h}" -frames:v 1 "$work/flat.png"
        echo "$work/flat.png" ;;
    noise)
        for band in 0 1 2; do
            vips gaussnoise "$work/n$band.v" "$w" "$h" --mean 128 --sigma 64
            vips cast "$work/n$band.v" "$work/c$band.v" uchar
        done
        vips bandjoin "$work/c0.v $work/c1.v $work/c2.v" "$work/noise.png"
        rm -f "$work"/n?.v "$work"/c?.v
        echo "$work/noise.png" ;;
    photo)
        local sky="gradients=s=${w}x${half}:c0=0x87b5e8:c1=0xdce9f5:x0=0:y0=0:x1=0:y1=${half}:speed=0.00001"
        # The ground: a fractal with grain; past the fractal's largest, a
        # blurred grain over earth colour.
        ffmpeg -nostdin -v error -y -f lavfi -i "$sky" -f lavfi -i "mandelbrot=s=${w}x$((h - half)):start_scale=0.6" \
            -filter_complex "[1]noise=alls=30:allf=t,hue=s=0.4[g];[0][g]vstack" -frames:v 1 -q:v 2 "$work/photo.jpg" \
            2>/dev/null \
            || ffmpeg -nostdin -v error -y -f lavfi -i "$sky" -f lavfi -i "color=c=0x6b5b3e:s=${w}x$((h - half))" \
                -filter_complex "[1]noise=alls=40:allf=t+u,boxblur=2:1,noise=alls=20:allf=t[g];[0][g]vstack" \
                -frames:v 1 -q:v 2 "$work/photo.jpg"
        echo "$work/photo.jpg" ;;
    esac
}

format_of() {
    case "$1" in jxl) echo 6 ;; avif) echo 0 ;; heic) echo 3 ;; jpeg) echo 4 ;; esac
}

printf '%-6s %5s %-5s %12s %12s %9s\n' kind MP out "peak MB" "estimate MB" "est/peak"
IFS=, read -ra size_list <<<"$sizes"
IFS=, read -ra output_list <<<"$outputs"
IFS=, read -ra kind_list <<<"$kinds"
for size in "${size_list[@]}"; do
    read -r w h <<<"$(dimensions "$size")"
    for kind in "${kind_list[@]}"; do
        picture=$(make_picture "$kind" "$w" "$h")
        for output in "${output_list[@]}"; do
            format=$(format_of "$output")
            payload=$(printf '{"Format":%s}' "$format" | base64 -w0)
            estimate=$("$probe" "$picture" "$format")
            if [ -n "$estimates_only" ]; then
                printf '%-6s %5s %-5s %12s %12d %9s\n' "$kind" "$size" "$output" - $((estimate / 1000000)) -
                continue
            fi
            # A run of more than 4 GB wants 5 GB to spare, a smaller one 2 GB;
            # it waits for them two minutes at most.
            margin=$((estimate > (4 << 30) ? 5 << 30 : 2 << 30))
            for _ in $(seq 24); do
                available=$(awk '/^MemAvailable:/ {printf "%.0f", $2 * 1024}' /proc/meminfo)
                [ "$estimate" -le $((available - margin)) ] && break
                sleep 5
            done
            if [ "$estimate" -gt $((available - margin)) ]; then
                printf '%-6s %5s %-5s %12s %12d %9s\n' "$kind" "$size" "$output" skipped $((estimate / 1000000)) "-"
                continue
            fi
            : >"$work/log/encoders"
            rm -f "$work/out.$output"
            PATH="$work/bin:$PATH" HV_FFMPEG_PATH="$work/bin/ffmpeg" \
                /usr/bin/time -f %M -o "$work/log/helper.peak" \
                "$helper" imageConversion "$picture" "$work/out.$output" "$payload" >"$work/log/helper.out" 2>&1 || {
                echo "the helper failed on $kind $size $output:" >&2
                tail -5 "$work/log/helper.out" >&2
                continue
            }
            peak=$(tail -1 "$work/log/helper.peak")
            while read -r encoder parent; do
                [ $((encoder + parent)) -gt "$peak" ] && peak=$((encoder + parent))
            done <"$work/log/encoders"
            peak=$((peak * 1024))
            printf '%-6s %5s %-5s %12d %12d %9.2f\n' "$kind" "$size" "$output" $((peak / 1000000)) \
                $((estimate / 1000000)) "$(echo "$estimate / $peak" | bc -l)"
        done
        rm -f "$picture"
    done
done
